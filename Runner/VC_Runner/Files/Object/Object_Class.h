// One live instance of an object: its built-in fields with their defaults, the instance flags,
// taking over an object's settings, the setters that keep dependent state consistent, copying,
// activation bookkeeping, the saved-game record and the instance id map.
#pragma once

#include "Needs.h"

#include "Code_Object.h"

#include <cstdint>

struct CObject;
struct InstanceListNode;
class CCode;
class IBuffer;

enum InstanceFlags : uint32_t {
    INSTANCE_DESTROYED = 0x1,
    INSTANCE_DEACTIVATED = 0x2,
    INSTANCE_CREATED = 0x4,  // pre-create and create have run
    INSTANCE_BBOX_DIRTY = 0x8,
    INSTANCE_VISIBLE = 0x10,
    INSTANCE_SOLID = 0x20,
    INSTANCE_PERSISTENT = 0x40,
    INSTANCE_DESTROY_RUNNING = 0x80,  // its Destroy or Clean Up event has begun: neither runs again
    INSTANCE_CARRIED = 0x100,  // a persistent instance carried into the room being started
    INSTANCE_PRECISE_MASK = 0x200,
    INSTANCE_ON_LAYER = 0x400,
    INSTANCE_TIMELINE_RUNNING = 0x800,
    INSTANCE_TIMELINE_LOOPS = 0x1000,
    INSTANCE_OUTSIDE_ROOM = 0x2000,
    INSTANCE_SIMPLE_DRAW = 0x4000,
    INSTANCE_IN_COLLISION_INDEX = 0x8000,
    INSTANCE_IN_SEQUENCE = 0x20000,
    INSTANCE_OBJECT_CHANGE_PENDING = 0x40000,
    INSTANCE_IN_INACTIVE_LIST = 0x80000,
    INSTANCE_DESTROY_PENDING = 0x100000,
    INSTANCE_MANAGED = 0x200000,
    INSTANCE_DESTROY_RUNS_EVENT = 0x400000,
    INSTANCE_CONSTRUCTED = 0x1000000,
};
// Any of these: every per-instance pass skips the instance.
constexpr uint32_t INSTANCE_INACTIVE_MASK = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_PENDING;

constexpr int32_t INSTANCE_ALARM_COUNT = 12;

// Path and timeline state, made on the first write of any of its fields.
struct InstancePathTimeline {
    int32_t pathIndex = -1;
    float pathPosition = 0;
    float pathPositionPrevious = 0;
    float pathSpeed = 0;
    float pathScale = 0;
    float pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathXStart = 0;
    float pathYStart = 0;
    int32_t timelineIndex = -1;
    float timelinePrevPosition = 0;
    float timelinePosition = 0;
    float timelineSpeed = 1.0f;
};

// An intrusive link into one of the global instance lists.
struct InstanceLink {
    InstanceLink* next;
    InstanceLink* prev;
    void* owner;
};

// Deleted when the collector frees it: nothing else owns a released instance.
struct CInstance : QBDeletedWhenFreed {
    // Defaults, then SetObjectIndex(objectIndex, addToLists), then position, id, stamp, kind 1.
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToLists);
    ~CInstance() override;
    void FreeResources() override;
    // On a cache line of its own start, so the fields read together above share lines. A
    // deleted instance's block is kept for the next one.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    void SetObjectIndex(int32_t index, bool addToLists);
    void ChangeObject(int32_t index);
    void ApplyObjectChange();
    void CopyFrom(const CInstance* source, bool addToLists);

    void SetPosition(float x, float y);
    void SetSpriteIndex(int32_t sprite);
    void SetMaskIndex(int32_t mask);
    void SetImageXScale(float scale);
    void SetImageYScale(float scale);
    void SetImageAngle(float angle);
    void UpdateSimpleDrawFlag();

    void SetPathIndex(int32_t v);
    void SetPathPosition(float v);  // clamped to [0, 1]
    void SetPathPositionPrevious(float v);  // clamped to [0, 1]
    void SetPathSpeed(float v);
    void SetPathScale(float v);
    void SetPathOrientation(float v);
    void SetPathEndAction(int32_t v);
    void SetPathXStart(float v);
    void SetPathYStart(float v);
    void SetTimelineIndex(int32_t v);
    void SetTimelinePosition(float v);
    void SetTimelinePrevPosition(float v);
    void SetTimelineSpeed(float v);
    InstancePathTimeline& PathTimeline();  // made when missing

    // Motion (Object_Motion.cpp): the polar and Cartesian speed kept in step.
    void UpdateSpeedFromComponents();
    void UpdateComponentsFromSpeed();
    void SetDirection(float v);
    void SetSpeed(float v);
    void SetHSpeed(float v);
    void SetVSpeed(float v);
    void AddMotion(float direction, float speed);
    void StepMotion();  // friction and gravity for one step
    void StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t endAction);
    bool StepPath();  // true when the path's end was reached with a nonzero path speed

    float GetImageIndex() const { return m_imageIndex; }
    int32_t GetImageNumber() const;
    float GetImageAlpha() const;
    int32_t GetAlarm(int32_t n) const { return n >= 0 && n < INSTANCE_ALARM_COUNT ? m_alarm[n] : -1; }
    void SetAlarm(int32_t n, int32_t value) {
        if (n >= 0 && n < INSTANCE_ALARM_COUNT) m_alarm[n] = value;
    }

    void Activate();
    void Deactivate();
    void SetDeactivated(bool deactivated);
    bool IsActive() const { return (m_instFlags & INSTANCE_INACTIVE_MASK) == 0; }

    // Collision index membership (the index itself comes with collision).
    void MarkCollisionTreeDirty();
    void RemoveFromCollisionTree();
    void Unlink();

    void SaveToBuffer(IBuffer* buffer);
    // False, with the instance unchanged, when the record is cut short or its counts are corrupt.
    bool LoadFromBuffer(IBuffer* buffer, bool addToLists);

    // The fields the per-frame passes read come first, by the pass that reads them, so that
    // a pass over a crowd fetches two or three cache lines of each instance, not most of its
    // lines. Instances start on a cache line (see operator new): with the base object's last
    // fields (the fixed-cell table) these make lines 2 to 4 of the instance.
    // The event rows, the frame's update and the draw: object, pass, state, position, image.
    CObject* m_object = nullptr;
    int64_t m_creationPass;
    uint32_t m_instFlags = INSTANCE_CONSTRUCTED;
    float m_x;
    float m_y;
    int32_t m_spriteIndex = -1;
    float m_imageIndex = 0;
    // A list query reads the id of each instance it finds, beside its box: on the box's line.
    int32_t m_id;
    // The box refresh, the collision index and a collision test: box, mask, pose, entry.
    float m_bboxLeft = 0, m_bboxTop = 0, m_bboxRight = 0, m_bboxBottom = 0;
    int32_t m_collisionPass = -1;
    int32_t m_maskIndex = -1;
    // Its entry in the collision index (list links, stored rectangle), made and freed there.
    void* m_collisionEntry = nullptr;
    float m_imageXScale = 1.0f, m_imageYScale = 1.0f;
    float m_imageAngle = 0;
    int32_t m_objectIndex = 0;
    float m_imageSpeed = 1.0f;  // read by the frame's update, with m_xPrevious beside it
    void* m_skeleton = nullptr;
    // Motion and the rest of the draw.
    float m_xPrevious, m_yPrevious;
    InstancePathTimeline* m_pathTimeline = nullptr;
    float m_hspeed = 0, m_vspeed = 0;
    float m_speed = 0;
    float m_friction = 0;
    float m_gravity = 0;
    float m_gravityDirection = 270;
    float m_direction = 0;
    float m_imageAlpha = 1.0f;
    uint32_t m_imageBlend = 0xFFFFFF;
    float m_depth = 0;
    int32_t m_layer = -1;
    float m_animationSpeedScale = 1.0f;
    // Rarely read.
    float m_xStart, m_yStart;
    float m_animationPosition = 0;
    uint32_t m_reservedWord = 0;
    float m_lastFrameCount = -1.0f;
    uint16_t m_smallCounter = 2;
    void* m_physicsBody = nullptr;
    void* m_maskSkeleton = nullptr;
    void DropSkeletons(bool mask);
    void* m_sequenceInstance = nullptr;
    int32_t m_alarm[INSTANCE_ALARM_COUNT];
    int64_t m_destroyFrame = -1;
    CCode* m_creationCode = nullptr;
    CCode* m_preCreationCode = nullptr;
    CObject* m_previousObject = nullptr;
    InstanceListNode* m_listNodes = nullptr;  // its nodes in the object lists it is in
    CInstance* m_roomNext = nullptr;
    CInstance* m_roomPrev = nullptr;
    InstanceLink m_colliderLink, m_dirtyLink, m_collectorLink;

private:
    void TakeObjectSettings(const CObject* object, bool takeDepth);
};

// The prototype shared by every instance, made with the first instance of the collector's life
// (Code_GC.h) and kept by the collector.
extern QBObjectBase* g_InstancePrototype;
// Hands the prototype to the collector once no instance is left; the next instance makes a new one.
void Instance_ForgetPrototype();
// The event-pass counter: a phase skips instances made after it started.
extern int64_t g_EventPassCounter;
// Moves with every instance deleted: a kept list of instances holds only while it stays, as a new
// instance may take a deleted one's address.
extern uint64_t g_InstanceDeletions;
// Moves with every instance that may have turned active outside a sort of its room's lists
// (activated, or its flags copied or read back): a room's inactive list, which a sort leaves
// holding deactivated instances only, still does while the count is what it was at the sort.
extern uint64_t g_InstanceWakes;
// The instances marked destroyed since the frame's removal pass last took the marked ones out:
// destroyed, or given the flags of another (a copy, a saved record). While it is 0, that pass
// would find none in the room it last swept.
extern int32_t g_InstanceDestroyedCount;

// What instances need from the areas around them. The program's wiring fills every need (the
// boot checks it); tests that drive instances alone install stand-ins or recording ones.
#define INSTANCE_SERVICES(NEED, OBSERVER)                                                      \
    /* Frame loop: the pending activation, object-change and layer-change lists. */            \
    NEED(void, removeFromRunLists, (CInstance*))                                               \
    NEED(void, addPendingActivation, (CInstance*)) /* once per instance */                     \
    NEED(void, addPendingObjectChange, (CInstance*))                                           \
    NEED(void, addPendingLayerChange, (CInstance*))                                            \
    /* Visits the pending object-change and activation lists in order. */                    \
    NEED(void, forEachPendingObjectChange, (void (*visit)(CInstance*, void*), void* user))     \
    NEED(void, forEachPendingActivation, (void (*visit)(CInstance*, void*), void* user))       \
    /* Rooms: the first instance of the current room's active and inactive lists (linked by */ \
    /* m_roomNext), null without a room. */                                                    \
    NEED(CInstance*, roomActiveFirst, ())                                                      \
    NEED(CInstance*, roomInactiveFirst, ())                                                    \
    /* The inactive list as roomInactiveFirst last linked it, while those links hold (null */  \
    /* otherwise): a walk that has just asked for the first may read the rest by index. */    \
    OBSERVER(CInstance* const*, roomInactiveLaid, (size_t* count))                             \
    /* True when the current room's inactive list is known to hold deactivated instances only. */ \
    OBSERVER(bool, roomInactiveAsleep, ())                                                     \
    /* Sprites: frame count of a sprite, -1 when the index names none. */                      \
    NEED(int32_t, spriteFrameCount, (int32_t sprite))                                          \
    /* Drawing: the current draw alpha. */                                                     \
    NEED(float, drawAlpha, ())                                                                 \
    /* Activation changed: a cached active-instance list must be rebuilt (an observer; nothing caches one here). */ \
    OBSERVER(void, instanceListsChanged, ())                                                   \
    /* Collision geometry: brings the bounding box up to date. */                              \
    NEED(void, computeBBox, (CInstance*))                                                      \
    /* Collision index: the instance needs (re)entering; it leaves the index. */               \
    NEED(void, collisionDirty, (CInstance*))                                                   \
    NEED(void, collisionRemove, (CInstance*))                                                  \
    /* Collision phase: the object pairs whose collision events can fire, made anew once the */ \
    /* event rows are built. */                                                                \
    NEED(void, collisionPairs, ())                                                             \
    /* Physics: the instance's body goes before the instance does. */                          \
    NEED(void, physicsRelease, (CInstance*))                                                   \
    /* Frees a skeleton record the instance owns (m_skeleton, m_maskSkeleton). */              \
    NEED(void, skeletonFree, (void* record))
struct InstanceServices {
    INSTANCE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
    bool roomsUseLayers = true;  // false: the depth-based room format
    // Collision index: every object may enter it.
    bool allObjectsInCollisionIndex = false;
};
InstanceServices& Instance_Services();

// ---- Instance id map ------------------------------------------------------------------------

constexpr int32_t INSTANCE_ID_BUCKETS = 512;

// The last id handed out; new instances take the next one.
extern int32_t g_InstanceLastId;
// Raises the counter and gives its new value: the id of a new instance.
int32_t Instance_TakeId();

void Instance_AddId(CInstance* instance);
void Instance_RemoveId(CInstance* instance);
CInstance* Instance_Find(int32_t id);
int32_t Instance_Count();
// Deletes every instance of the map and empties it.
void Instance_ClearIdTable();

// The plain creation used before the instance built-ins exist: the id (a new one when below 0),
// the id map, the collector's roots and the object's lists. No events run.
CInstance* Instance_Create(float x, float y, int32_t objectIndex, int32_t id = -1);
// Leaves the id map and the collector's roots: the collector frees it once nothing refers to it.
void Instance_Release(CInstance* instance);
// Leaves the id map and the roots, unlinks and deletes.
void Instance_Delete(CInstance* instance);
