// Layer effects: their instances on the room's layers and their per-step and draw methods;
// and the shader built-ins' registration.
#pragma once

struct CRoom;

void EffectsManager_Init();
void EffectsManager_Reset();
void EffectsManager_StepLayerEffects();
void FX_CallLayerEffectMethods(CRoom* room, const char* method);
void InitFunctions_Shaders();
