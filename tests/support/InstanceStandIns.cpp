// The stand-ins of InstanceStandIns.h, compiled once for every test program.
#include "InstanceStandIns.h"

// Each need is tested on its own, so a table that is partly installed keeps what it has, and a
// second call changes nothing.
void StandIn_FillInstanceServices() {
    InstanceServices& s = Instance_Services();
    if (!s.removeFromRunLists) s.removeFromRunLists = [](CInstance*) {};
    if (!s.addPendingActivation) s.addPendingActivation = [](CInstance*) {};
    if (!s.addPendingObjectChange) s.addPendingObjectChange = [](CInstance*) {};
    if (!s.addPendingLayerChange) s.addPendingLayerChange = [](CInstance*) {};
    // The callback is never called, so a walk over the pending instances ends without visiting
    // one. The walk below does the same.
    if (!s.forEachPendingObjectChange) s.forEachPendingObjectChange = [](void (*)(CInstance*, void*), void*) {};
    if (!s.forEachPendingActivation) s.forEachPendingActivation = [](void (*)(CInstance*, void*), void*) {};
    if (!s.roomActiveFirst) s.roomActiveFirst = [] { return static_cast<CInstance*>(nullptr); };
    if (!s.roomInactiveFirst) s.roomInactiveFirst = [] { return static_cast<CInstance*>(nullptr); };
    if (!s.spriteFrameCount) s.spriteFrameCount = [](int32_t) { return int32_t(-1); };
    if (!s.drawAlpha) s.drawAlpha = [] { return 1.0f; };
    if (!s.computeBBox) s.computeBBox = [](CInstance*) {};
    if (!s.collisionDirty) s.collisionDirty = [](CInstance*) {};
    if (!s.collisionRemove) s.collisionRemove = [](CInstance*) {};
    if (!s.collisionPairs) s.collisionPairs = [] {};
    if (!s.physicsRelease) s.physicsRelease = [](CInstance*) {};
    if (!s.skeletonFree) s.skeletonFree = [](void*) {};
}

void StandIn_InstanceServices() {
    // The table has to be emptied first, because the fill skips every need that is already set.
    // Without this line, hooks from an earlier test or a linked area would stay in place.
    Instance_Services() = InstanceServices{};
    StandIn_FillInstanceServices();
}
