// The instances in the collision index: their boxes, their index entries and list links, and the
// collision phase that runs their collision events.
#pragma once

#include "Needs.h"

#include "Collision_Geometry.h"
#include "Object_Class.h"
#include "Object_Standing.h"

#include <cstdint>
#include <vector>

struct CInstance;
struct CObject;

// What the collision code needs of the sprites; null hooks: no sprite has collision data.
#define COLLISION_SPRITE_SERVICES(NEED, OBSERVER)                                                  \
    /* The collision data of a sprite for a frame; false when the index names no sprite. */        \
    NEED(bool, spriteInfo, (int32_t sprite, CollisionSpriteInfo* out))                             \
    /* The box of an instance that collides by its skeleton's polygons; false when it has none. */ \
    NEED(bool, skeletonBox, (CInstance* instance, CollisionBox* out))
struct CollisionSpriteServices {
    COLLISION_SPRITE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
    ICollisionMasks* masks = nullptr;  // null: boxes decide
};
CollisionSpriteServices& Collision_SpriteServices();

// Installs the instance hooks (box, dirty, remove) and the object collision-pair pass.
void Collision_InstallInstanceServices();

// The box brought up to date; with updateIndex the index entry follows it.
void CInstance_ComputeBBox(CInstance* instance, bool updateIndex);
// Inline: every candidate of a query asks it, and its box is mostly up to date.
inline void CInstance_UpdateBoundingBox(CInstance* instance) {
    if (instance->m_instFlags & INSTANCE_BBOX_DIRTY) CInstance_ComputeBBox(instance, true);
}
// The collider as the shape tests see it (box refreshed first).
CollisionBody CInstance_Body(CInstance* instance, CollisionSpriteInfo* storage);
bool CInstance_CollidesWithInstance(CInstance* a, CInstance* b);
// Self as the tests of one query take it, once: its collision sprite (null: none, else the
// storage CInstance_QueryBody was given) and box, and whether it is a live plain box, whose
// candidates of plain-box sprites are then answered from the two boxes. The whole body is put
// together only for a candidate that needs it.
struct CollisionQueryBody {
    CInstance* self;
    const CollisionSpriteInfo* sprite;
    CollisionBox box;
    int32_t spriteIndex;  // the sprite's index (the mask's when self has one)
    bool plain;
};
CollisionQueryBody CInstance_QueryBody(CInstance* instance, CollisionSpriteInfo* storage);
// The sprite an instance collides by: its mask, else the sprite it shows.
inline int32_t CInstance_CollisionSpriteIndex(const CInstance* i) {
    return i->m_maskIndex >= 0 ? i->m_maskIndex : i->m_spriteIndex;
}
// A candidate of a plain-box sprite against a plain query. In line: a crowd's list queries ask it of
// each of their candidates, and the call cost about as much as the test.
[[gnu::always_inline]] inline bool CInstance_PlainCandidateCollides(const CollisionQueryBody& a, const CInstance* b) {
    if (b->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) return false;
    return Collision_PlainBoxesCollide(a.box, {b->m_bboxLeft, b->m_bboxTop, b->m_bboxRight, b->m_bboxBottom});
}
// A candidate of another sprite than a plain query's, or of a query that is not a plain box.
bool CInstance_CollidesWithOtherBody(const CollisionQueryBody& a, CInstance* b);
// A query's body against a candidate. Inline where both show one plain sprite, as a crowd's
// candidates mostly do: the hook's answer for self's sprite is self's. Whole in every caller's
// loop: left to itself the compiler kept the self test there and called out for the rest.
[[gnu::always_inline]] inline bool CInstance_CollidesWithBody(const CollisionQueryBody& a, CInstance* b) {
    if (a.self == b) return false;
    CInstance_UpdateBoundingBox(b);
    if (a.plain && CInstance_CollisionSpriteIndex(b) == a.spriteIndex) return CInstance_PlainCandidateCollides(a, b);
    return CInstance_CollidesWithOtherBody(a, b);
}

// Self's box at another place for the queries made while it lives: the index entry stays where it
// is, and the position and box come back as they were. A probe away from a participant's place
// makes it a collider again, as a move there and back would.
class CollisionProbe {
public:
    // Self already at (x, y) with its box up to date (most questions: the place it stands) has
    // nothing to stand elsewhere and nothing to put back, as a query changes neither its place
    // nor its box: that case is the test here.
    CollisionProbe(CInstance* instance, float x, float y) : m_instance(instance) {
        if (!InPlace(instance, x, y)) Stand(x, y);
    }
    static bool InPlace(const CInstance* instance, float x, float y) { return CInstance_StandsAt(instance, x, y); }
    ~CollisionProbe() {
        if (m_saved) PutBack();
    }
    CollisionProbe(const CollisionProbe&) = delete;
    CollisionProbe& operator=(const CollisionProbe&) = delete;

    // The box the index knows an instance by: a probed instance's own box, not the probe's.
    static CollisionBox IndexBox(const CInstance* instance);

private:
    void Stand(float x, float y);
    void PutBack();

    CInstance* m_instance;
    // Set while the probe stands self elsewhere; then the fields below are in use: the place,
    // box and flags to put back, the box before it, and the probe it stands inside.
    bool m_saved = false;
    float m_x, m_y;
    CollisionBox m_box;
    uint32_t m_boxFlags;
    bool m_moved;
    CollisionBox m_indexBox;
    const CollisionProbe* m_outer;
    // Self entered the index meanwhile (a first question of its object), at the probe's box.
    mutable bool m_entered;
    friend void CollisionProbe_Entered(const CInstance* instance);
};

// The index brought up to date, then every instance stored under a box overlapping (left, top,
// right, bottom) visited until visit answers false. False when there is no index yet. inTreeOrder
// false: the same instances in any order, for a caller that orders what it keeps itself.
bool Collision_SearchIndex(float left, float top, float right, float bottom, bool (*visit)(CInstance*, void*),
                           void* context, bool inTreeOrder = true);

// Of the same instances, the active ones but skip that are of the target (see Collision_OfTarget),
// written to out in any order while there is room, for a caller that tests and orders them
// itself: their number, which is more than room when some did not fit (the first room of them
// written); SIZE_MAX, nothing written, when there is no index yet. Self is among a place query's
// candidates at random, and most of a crowd's queries find it alone: passed over as they are
// found, they leave nothing to go through.
size_t Collision_CollectIndex(float left, float top, float right, float bottom, int32_t target, const CObject* object,
                              const CInstance* skip, CInstance** out, size_t room);
// An instance is of a target when it is the instance an id target names, and of the object
// (or a descendant) when one is given; any is of all.
inline bool Collision_OfTarget(const CInstance* i, int32_t target, const CObject* object) {
    if (target >= 100000 && i->m_id != target) return false;
    return !object || i->m_object == object || (i->m_object && i->m_object->IsDescendantOf(object->m_index));
}

// The same along the segment: the stored instances whose boxes it can reach.
bool Collision_SearchIndexLine(float x1, float y1, float x2, float y2, bool (*visit)(CInstance*, void*), void* context);

// Where a query's candidates come from: the index, the linear walk, or nowhere (nothing can match).
enum CollisionTreeChoice : int32_t {
    COLLISION_TREE_NOTHING = -1,
    COLLISION_TREE_SEARCH = 1,
    COLLISION_TREE_LINEAR = 2,
};
// Chooses for a query target, putting the target's instances into the index on its first query;
// the target's object (null for all and for ids) goes to objectOut.
int32_t CollisionTree_Select(int32_t target, CObject** objectOut);
// Whether CollisionTree_Select would search the index for the object now, without its first
// query's admission: the index holds every active instance of it already, and no moved box waits
// for its refresh. A search then leaves the index as it is: the order of the refreshes shapes the
// tree, in whose order other questions answer.
bool CollisionTree_HoldsObject(const CObject* object);
// Collision_CollectIndex when CollisionTree_HoldsObject(object), else SIZE_MAX with nothing asked.
size_t Collision_CollectHeld(float left, float top, float right, float bottom, int32_t target, const CObject* object,
                             const CInstance* skip, CInstance** out, size_t room);
// What the rollback layer tells the collision code: whether its game is set up.
#define COLLISION_ROLLBACK_SERVICES(NEED, OBSERVER) \
    NEED(bool, gameSetUp, ())
struct CollisionRollbackServices {
    COLLISION_ROLLBACK_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
CollisionRollbackServices& Collision_RollbackServices();
// Managed instances leave the index (and come back) while the rollback layer runs its game.
void CollisionTree_ExcludeManaged();
void CollisionTree_IncludeManaged();
uint32_t CollisionTree_ExclusionMask();

// The frame loop's collision phase and the index upkeep at room changes.
void Event_DispatchCollisions();
void CollisionTree_Create();
void CollisionTree_Reset();
void CollisionTree_Rebuild();
void CollisionTree_AddInstance(CInstance* instance);

// Calls visit(other) for each object that shares a collision event with object (from the
// collision-pair pass).
void Object_VisitCollisionPartners(int32_t object, void (*visit)(int32_t other, void* context), void* context);
