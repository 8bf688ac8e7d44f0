// Until particles land: no system exists.
#include "Particle_Main.h"

void Particle_Init() {}
void Particle_CreateTextures() {}
void Particle_FreeAll() {}
void Particle_Update() {}
void Particle_RoomStart() {}
void Particle_RoomEnd() {}
void Particle_ClearEffectSystems() {}
// The id is left unnamed because it is ignored: a depth change has no effect here.
void ParticleSystem_ReplaceForDepth(int32_t) {}
void InitFunctions_Particle() {}
