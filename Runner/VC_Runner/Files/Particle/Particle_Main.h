// Particle systems, their emitters and types, their per-step update and their room life.
#pragma once

#include <cstdint>

void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();
void Particle_Update();
void Particle_RoomStart();
void Particle_RoomEnd();
void Particle_ClearEffectSystems();
void ParticleSystem_ReplaceForDepth(int32_t id);
void InitFunctions_Particle();
