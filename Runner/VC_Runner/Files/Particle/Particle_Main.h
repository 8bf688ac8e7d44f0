// Particle systems, their emitters and types, their per-step update and their room life.
// Everything runs on the main thread. Operations on an id that names no record do nothing and
// return a neutral value.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "Particle_Structs.h"

struct DataChunk;
struct DataFileView;
struct CLayer;
struct CLayerParticleElement;

// What the particle module needs of the frame loop, which stands above it; the shell installs
// them and the boot refuses to start without them.
#define PARTICLE_SERVICES(NEED, OBSERVER)                                                       \
    NEED(int64_t, frameDeltaMicros, ()) /* the frame's delta time, for timers in seconds */     \
    NEED(double, gameSpeed, ())         /* steps per second the game runs at */                 \
    NEED(double, measuredFps, ())       /* frames the last second had */                        \
    /* Queues a system whose depth changed; the frame loop calls ParticleSystem_ReplaceForDepth \
       for it after the update phase. */                                                        \
    NEED(void, queueDepthChange, (int32_t id))                                                  \
    NEED(bool, layeredRooms, ()) /* the room format with layers: systems need it */
struct ParticleServices {
    PARTICLE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
ParticleServices& Particle_Services();

// ---- Lifetime hooks of the shell ----
void Particle_Init();            // every type and system freed
void Particle_CreateTextures();  // the shape textures, once graphics exist
void Particle_FreeAll();         // game end
void Particle_Update();          // ParticleSystem_UpdateAll
void Particle_RoomStart();
void Particle_RoomEnd();
void Particle_ClearEffectSystems();
void ParticleSystem_ReplaceForDepth(int32_t id);  // the relayer after a depth change

// ---- Types ----
int32_t ParticleType_Create();
void ParticleType_Clear(int32_t id);
void ParticleType_Destroy(int32_t id);
bool ParticleType_Exists(int32_t id);
CParticleType* ParticleType_Get(int32_t id);  // null for no type
int32_t ParticleType_Count();                 // slots
void ParticleType_FreeAll();

// ---- Systems ----
int32_t ParticleSystem_CreateOnLayer(int32_t layerId, bool persistent);
// element -1: none (the system is placed as ParticleSystem_CreateOnLayer places it).
int32_t ParticleSystem_Create(int32_t asset, int32_t layerId, bool persistent, int32_t element);
void ParticleSystem_Clear(int32_t id, bool replace);
void ParticleSystem_Destroy(int32_t id);
bool ParticleSystem_Exists(int32_t id);
CParticleSystem* ParticleSystem_Get(int32_t id);
int32_t ParticleSystem_Count();  // slots
void ParticleSystem_SetMatrix(int32_t id, const float matrix[16]);
void ParticleSystem_SetDepth(int32_t id, float depth);
void ParticleSystem_SetLayer(int32_t id, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t id);
void ParticleSystem_ClearParticles(int32_t id);  // every list emptied, capacity 0
int32_t ParticleSystem_ParticleCount(int32_t id);
void ParticleSystem_FreeAll();

// ---- Emitters ----
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
// In use or not: null only for ids outside the system's slots.
CParticleEmitter* ParticleEmitter_Slot(int32_t system, int32_t emitter);
CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter);  // in use only
int32_t ParticleEmitter_InUseCount();
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, double min, double max, int32_t unit);
void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, double min, double max, int32_t unit);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number);

// ---- Emission and update ----
float Particle_RandomInRange(float a, float b, int32_t distribution);
void ParticleEmitter_EmitInRegion(int32_t system, int32_t emitter, float x, float y, float width, float height,
                                  int32_t shape, int32_t distribution, int32_t type, float number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number);
void Particles_Create(int32_t system, int32_t emitter, float x, float y, int32_t type, int32_t count, bool override,
                      int32_t colour);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t count, bool override,
                                    int32_t colour);
void ParticleSystem_Update(int32_t system);
void ParticleSystem_UpdateAll();
// The text of the step-spawn error.
extern const char* const kParticleSelfSpawnError;

// ---- Drawing ----
void ParticleSystem_Draw(int32_t system, int32_t colour, float alpha);
void ParticleEmitter_Draw(int32_t system, int32_t emitter, int32_t from, int32_t to, int32_t step, int32_t colour,
                          float alpha);
// The 16 shape-texture slots (texture ids, -1 empty); slot 14 is the plain white one.
int32_t Particle_ShapeTexture(int32_t slot);
void Particle_FreeShapeTextures();
void Particle_FindShapeImages();  // after the embedded images are read
// The shape images: 64 x 64 RGBA, white with the shape in the alpha channel.
void Particle_BuildShapeImage(int32_t shape, uint8_t* rgba64x64);
// A particle-system element as the room draw's layers pass draws it.
void Particle_DrawLayerElement(const CLayer* layer, const CLayerParticleElement* element);

// ---- Assets (PSEM, PSYS) ----
bool ParticleEmitterAssets_Load(const DataChunk& chunk, const DataFileView& file);
bool ParticleSystemAssets_Load(const DataChunk& chunk, const DataFileView& file);
const char* ParticleAssets_LastError();
bool ParticleSystemAsset_Exists(int32_t id);
const CParticleSystemAsset* ParticleSystemAsset_Get(int32_t id);
int32_t ParticleSystemAsset_Count();
int32_t ParticleSystemAsset_FindByName(const char* name);
const CParticleEmitter* ParticleEmitterTemplate_Get(int32_t index);
int32_t ParticleEmitterTemplate_Count();
void ParticleAssets_FreeAll();
void ParticleAssets_InstallReaders();  // installs the PSEM and PSYS readers
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset);

// ---- Built-in effects ----
// Kinds 0 explosion .. 11 snow; size 0 small, 2 large, otherwise medium.
void Effect_CreateBelow(int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_CreateAbove(int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_CreateOnLayer(int32_t layerId, int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_CreateAtDepth(int32_t depth, int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_Clear();
double Effect_SpeedFactor();
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
