// The instances in the collision index: their boxes, their index entries and list links, and the
// collision phase that runs their collision events.
#pragma once

#include "Collision_Geometry.h"

#include <cstdint>

struct CInstance;

// What the collision code needs of the sprites; null hooks: no sprite has collision data.
struct CollisionSpriteServices {
    // The collision data of a sprite for a frame; false when the index names no sprite.
    bool (*spriteInfo)(int32_t sprite, CollisionSpriteInfo* out) = nullptr;
    ICollisionMasks* masks = nullptr;  // null: boxes decide
};
CollisionSpriteServices& Collision_SpriteServices();

// Installs the instance hooks (box, dirty, remove) and the object collision-pair pass.
void Collision_InstallInstanceServices();

// The box brought up to date; with updateIndex the index entry follows it.
void CInstance_ComputeBBox(CInstance* instance, bool updateIndex);
void CInstance_UpdateBoundingBox(CInstance* instance);
// The collider as the shape tests see it (box refreshed first).
CollisionBody CInstance_Body(CInstance* instance, CollisionSpriteInfo* storage);
bool CInstance_CollidesWithInstance(CInstance* a, CInstance* b);

// The index brought up to date, then every instance stored under a box overlapping (left, top,
// right, bottom) visited until visit answers false. False when there is no index yet.
bool Collision_SearchIndex(float left, float top, float right, float bottom, bool (*visit)(CInstance*, void*),
                           void* context);

// The frame loop's collision phase and the index upkeep at room changes.
void Event_DispatchCollisions();
void CollisionTree_Create();
void CollisionTree_Reset();
void CollisionTree_Rebuild();
void CollisionTree_AddInstance(CInstance* instance);
