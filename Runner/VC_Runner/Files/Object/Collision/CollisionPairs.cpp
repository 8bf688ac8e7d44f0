/*
 * Walks the collision events of each existing object, marks the objects at both ends as
 * participants and, when recording is on, adds the pair to the caller's set. A PairPass carries
 * the loop's state through the plain function-pointer callback.
 */
#include "CollisionPairs.h"

#include "Clock.h"
#include "Console.h"

namespace {

struct PairPass {
    ICollisionPairObjects* objects;
    CollisionPairSet* pairs;  // null: marking only
    int32_t self;
    bool any;
};

void MarkEventPair(int32_t other, void* context) {
    auto* p = static_cast<PairPass*>(context);
    p->any = true;
    p->objects->MarkParticipant(p->self);
    // Only the marking needs other to exist; the pair is added below either way.
    if (p->objects->ObjectExists(other)) p->objects->MarkParticipant(other);
    if (p->pairs) p->pairs->Add(p->self, other);
}

}  // namespace

void Collision_CreatePairs(ICollisionPairObjects& objects, bool featureBit57, CollisionPairSet& pairs) {
    int64_t start = Clock_MonotonicMicroseconds();
    int32_t count = objects.ObjectCount();
    bool physics = false;
    // Settled before the main loop: if only object 5 uses physics, object 0's pairs are recorded
    // too.
    for (int32_t i = 0; i < count && !physics; ++i) physics = objects.ObjectExists(i) && objects.UsesPhysicsOrManaged(i);
    bool recordPairs = physics || featureBit57;
    int32_t withEvents = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!objects.ObjectExists(i)) continue;
        PairPass pass{&objects, recordPairs ? &pairs : nullptr, i, false};
        objects.ForEachCollisionEvent(i, MarkEventPair, &pass);
        // Stays 0 in a marking-only run, even when objects have events.
        if (pass.any && recordPairs) ++withEvents;
    }
    int64_t elapsed = Clock_MonotonicMicroseconds() - start;
    if (g_DebugConsole)
        g_DebugConsole->Output(
            "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final "
            "size %d\n",
            double(elapsed) / 1e6, static_cast<long long>(elapsed), count, 0, withEvents, 0, pairs.Count());
}
