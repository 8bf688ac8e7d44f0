// Layer effects: their instances on the room's layers and their per-step and draw methods;
// and the shader built-ins' registration.
#pragma once

#include <cstdint>

struct CRoom;
struct CLayer;
struct RValue;
struct QBObjectBase;

// At game start: every room layer with effect data, or named "effect_..."/"filter_...", gets its effect.
void EffectsManager_Init();
// The instance of no object that effect constructors run with (their "other"), held as a
// collector root from game start (or the first script effect made) to game end.
QBObjectBase* EffectsManager_DummySelf();
// At game end: the layers let go of their effects and the temporary surfaces are freed.
void EffectsManager_Reset();
// Builds the effect of one layer of a room (from its effect data or its name).
void EffectsManager_CreateLayerEffect(CRoom* room, CLayer* layer);
// Once per step: each visible, enabled effect layer's host steps (a shared host once).
void EffectsManager_StepLayerEffects(CRoom* room);
// Calls the named method of the host of every layer effect of the room.
void FX_CallLayerEffectMethods(CRoom* room, const char* method, bool visibleOnly = false);
// Calls a member of an object with the object as self when the member is a method.
void FX_CallStructMethod(QBObjectBase* object, const char* method, int argc, RValue** args);
void InitFunctions_Shaders();
