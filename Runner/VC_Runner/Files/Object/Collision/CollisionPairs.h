// The collision-pair pass at game start: which objects take part in collisions (object flag
// 0x8), and, when physics or the feature flag asks for it, the set of colliding object pairs.
#pragma once

#include "CollisionIndex.h"

#include <cstdint>

// What the pass reads and marks on the objects.
class ICollisionPairObjects {
public:
    virtual ~ICollisionPairObjects() = default;
    virtual int32_t ObjectCount() = 0;
    virtual bool ObjectExists(int32_t index) = 0;
    // Physics, or managed (seen while loading).
    virtual bool UsesPhysicsOrManaged(int32_t index) = 0;
    // Visits the other-object index of each collision event in the object's event map.
    virtual void ForEachCollisionEvent(int32_t index, void (*visit)(int32_t other, void* context), void* context) = 0;
    virtual void MarkParticipant(int32_t index) = 0;
};

// featureBit57: bit 57 of the data file header's feature flags (all ones for files before them).
// Fills pairs when any object uses physics or the bit is set; logs the pass's timing line.
void Collision_CreatePairs(ICollisionPairObjects& objects, bool featureBit57, CollisionPairSet& pairs);
