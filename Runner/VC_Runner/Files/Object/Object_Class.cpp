/*
 * Builds, changes, copies, saves and releases instances and finds them by id. Instance_Create
 * constructs an instance as a root of the collector, which takes the object's settings and joins
 * the object's list, and then enters it in the id map; Instance_Delete undoes this in turn before
 * the destructor leaves the remaining lists. Setters leave the box uncomputed and mark it dirty
 * together with the collision index. Object changes and activation take effect in the instance at
 * once, while the lists follow later through pending queues in the service table. The global
 * counters record passes, deletions and wakes.
 */
#include "Object_Class.h"

#include "Buffer_Value.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "IBuffer.h"
#include "MemoryManager.h"
#include "Object_FreeNodes.h"
#include "Object_Main.h"
#include "Object_With.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

QBObjectBase* g_InstancePrototype = nullptr;
// The number the next event pass will take; a new instance stores it, which places it after every
// pass already begun.
int64_t g_EventPassCounter = 0;
uint64_t g_InstanceDeletions = 0;
uint64_t g_InstanceWakes = 0;
int32_t g_InstanceDestroyedCount = 0;
// The id handed out last, so the first one taken is 100001.
int32_t g_InstanceLastId = 100000;

TOLVANE_NEEDS_TABLE(InstanceServices, Instance_Services, "Instance service", INSTANCE_SERVICES)

namespace {

InstanceServices& Services() { return Instance_Services(); }

void LinkToSelf(InstanceLink* link) { *link = InstanceLink{link, link, nullptr}; }

// The collector's life the prototype was made in: a reset of the collector drops it as a root,
// so it is never used, nor forgotten, in a later life.
uint32_t s_prototypeLife = 0;

QBObjectBase* InstancePrototype() {
    // The cached pointer counts only together with the collector life it was made in; after a
    // reset the old prototype is no longer a root and a new one is made.
    if (!g_InstancePrototype || s_prototypeLife != GC_GetLife()) {
        g_InstancePrototype = GC_MakeOldestRoot([] { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_PROTOTYPE, false); });
        g_InstancePrototype->m_className = "[[Instance]]";
        s_prototypeLife = GC_GetLife();
    }
    return g_InstancePrototype;
}

void ListsChanged() {
    // This service may be unset, so it is tested before the call.
    if (Services().instanceListsChanged) Services().instanceListsChanged();
}

}  // namespace

// ---- Construction and release -----------------------------------------------------------------

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToLists)
    : m_creationPass(g_EventPassCounter), m_x(x), m_y(y), m_id(id), m_xPrevious(x), m_yPrevious(y), m_xStart(x),
      m_yStart(y) {
    std::fill(std::begin(m_alarm), std::end(m_alarm), -1);
    // The links are closed on themselves before SetObjectIndex runs, because that call already
    // passes the instance to the object's list and to the collision services. Position and id are
    // set in the initialisers for the same reason.
    LinkToSelf(&m_colliderLink);
    LinkToSelf(&m_dirtyLink);
    LinkToSelf(&m_collectorLink);
    SetObjectIndex(objectIndex, addToLists);
    m_x = m_xStart = m_xPrevious = x;
    m_y = m_yStart = m_yPrevious = y;
    m_id = id;
    m_creationPass = g_EventPassCounter;
    Register();
    m_kind = OBJECT_KIND_INSTANCE;
    // Comes after Register and the kind, and may itself allocate: the first instance of a
    // collector life also creates the shared prototype.
    SetPrototype(InstancePrototype());
}

namespace {
// The blocks of deleted instances, linked through their first word, for the next instances:
// drops and debris come and go every step, and a block of the heap costs more to take and to
// give back than this. Up to a room's crowd is kept; none under the address sanitizer, which
// then still catches a use of a deleted instance.
#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t kKeptBlocks = 0;
#else
constexpr int32_t kKeptBlocks = 4096;
#endif
// Head of a singly linked list without a lock. Blocks are linked and unlinked on the keeper thread
// alone, which both operators check before they change it.
void* s_keptBlocks = nullptr;
int32_t s_keptCount = 0;
// Only the thread that made the first instance keeps blocks: the collector's thread deletes the
// instances it sweeps.
std::thread::id s_keeper;
}  // namespace

// Zero-filled, as every object made with new.
void* CInstance::operator new(size_t size) {
    const std::thread::id self = std::this_thread::get_id();
    // The first allocation names the keeper thread, which stays the same from then on.
    if (s_keeper == std::thread::id()) s_keeper = self;
    // The size check leaves out classes derived from CInstance, whose larger objects would not fit
    // a kept block.
    if (void* p = s_keptBlocks; p && size == sizeof(CInstance) && self == s_keeper) {
        // The first word of a kept block is the link to the next one, so it is read out before the
        // block is cleared.
        std::memcpy(&s_keptBlocks, p, sizeof p);
        --s_keptCount;
        std::memset(p, 0, size);
        return p;
    }
    constexpr size_t kCacheLine = 64;
    // Kept blocks came from here too, so a reused block has the same 64-byte alignment as a fresh
    // one.
    void* p = MemoryManager_AllocAligned(size, kCacheLine, __FILE__, __LINE__, true);
    if (!p) throw std::bad_alloc();
    return p;
}

void CInstance::operator delete(void* p, size_t size) {
    if (!p) return;
    // With 4096 blocks kept, the next one deleted goes back to the memory manager, as does a block
    // deleted on another thread or of another size.
    if (std::this_thread::get_id() != s_keeper || size != sizeof(CInstance) || s_keptCount >= kKeptBlocks)
        return MemoryManager_Free(p);
    std::memcpy(p, &s_keptBlocks, sizeof p);
    s_keptBlocks = p;
    ++s_keptCount;
}

// Leaves everything that refers to the instance by pointer; an instance with an object change
// pending still sits in the previous object's lists, which it leaves as well.
static void Instance_LeaveLists(CInstance* instance) {
    // Runs again in the destructor after FreeResources or Unlink, so every step here has to accept
    // an instance that has already left.
    Services().removeFromRunLists(instance);
    instance->RemoveFromCollisionTree();
    WithList_Leave(instance);
    InstanceList::LeaveAll(instance);
}

CInstance::~CInstance() {
    // Counts every destruction, whichever way the instance goes, so a holder of a bare pointer can
    // compare the count to learn that some instance has been deleted since.
    ++g_InstanceDeletions;
    Instance_LeaveLists(this);
    // The service takes the instance, not the body, so the pointer is cleared after the call and
    // not before it.
    if (m_physicsBody) Services().physicsRelease(this);
    m_physicsBody = nullptr;
    delete m_pathTimeline;
    m_pathTimeline = nullptr;
    DropSkeletons(true);
    m_sequenceInstance = nullptr;
    // A negative slot means that the registry does not hold the instance and there is nothing to
    // release.
    if (m_registrySlot >= 0) GCRegistry_Release(this);
}

void CInstance::DropSkeletons(bool mask) {
    // The fields are cleared before the records are freed, so the instance does not point at a
    // record while skeletonFree works on it. Without mask the mask's skeleton stays, as a sprite
    // change needs.
    void* records[2] = {m_skeleton, mask ? m_maskSkeleton : nullptr};
    m_skeleton = nullptr;
    if (mask) m_maskSkeleton = nullptr;
    for (void* r : records)
        if (r) Services().skeletonFree(r);
}

void CInstance::FreeResources() {
    // Lets go of lists, object, body and skeletons while the instance's memory stays. The pointers
    // are cleared so that the destructor, which goes through the same steps later, does not
    // release anything twice. The path and timeline record is left to the destructor.
    Instance_LeaveLists(this);
    m_object = m_previousObject = nullptr;
    if (m_physicsBody) Services().physicsRelease(this);
    m_physicsBody = nullptr;
    DropSkeletons(true);
    QBObjectBase::FreeResources();
}

void CInstance::Unlink() {
    // Takes the instance out of the lists and cuts it from its object, but unlike FreeResources
    // keeps its body and skeletons.
    Instance_LeaveLists(this);
    m_previousObject = nullptr;
    m_object = nullptr;
}

// ---- Object settings --------------------------------------------------------------------------

// Mask, depth (when asked), solid, visible, persistent and sprite from the object.
void CInstance::TakeObjectSettings(const CObject* object, bool takeDepth) {
    m_maskIndex = object->m_mask;
    if (takeDepth) m_depth = float(object->m_depth);
    // A solid instance is marked for the collision index. One that is not solid leaves the index,
    // unless the index takes all objects or this object takes part in collisions or is queried for
    // them.
    if (object->m_flags & OBJECT_SOLID) {
        m_instFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        MarkCollisionTreeDirty();
    } else {
        m_instFlags &= ~INSTANCE_SOLID;
        if (!Services().allObjectsInCollisionIndex &&
            !(object->m_flags & (OBJECT_COLLISION_PARTICIPANT | OBJECT_COLLISION_QUERIED)))
            RemoveFromCollisionTree();
    }
    // Both bits are cleared first, so a value set earlier on the instance gives way to the
    // object's.
    m_instFlags = (m_instFlags & ~(INSTANCE_VISIBLE | INSTANCE_PERSISTENT)) |
                  (object->m_flags & OBJECT_VISIBLE ? uint32_t(INSTANCE_VISIBLE) : 0u) |
                  (object->m_flags & OBJECT_PERSISTENT ? uint32_t(INSTANCE_PERSISTENT) : 0u);
    // Goes through the setter, which drops the old sprite's skeleton and brings the image index
    // into range; the same sprite again changes nothing.
    SetSpriteIndex(object->m_sprite);
}

void CInstance::SetObjectIndex(int32_t index, bool addToLists) {
    m_objectIndex = index == -1 ? 0 : index;
    // The switch is immediate, lists included, where ChangeObject puts the lists off. The old
    // object is left even when the new index names no object; the instance then has none and keeps
    // its former settings.
    if (m_object) {
        m_object->RemoveInstance(this);
        m_object = nullptr;
    }
    CObject* object = Object_Find(index);
    if (!object) return;
    m_object = object;
    if (addToLists) object->AddInstance(this);
    TakeObjectSettings(object, true);
    m_instFlags = (m_instFlags & ~INSTANCE_MANAGED) | (object->m_flags & OBJECT_MANAGED ? uint32_t(INSTANCE_MANAGED) : 0u);
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

void CInstance::ChangeObject(int32_t index) {
    // The flag keeps the instance from being queued twice when its object changes several times
    // before the queue is worked off.
    if (!(m_instFlags & INSTANCE_OBJECT_CHANGE_PENDING)) {
        Services().addPendingObjectChange(this);
        m_instFlags |= INSTANCE_OBJECT_CHANGE_PENDING;
    }
    m_objectIndex = index;
    // Holds the object whose lists the instance still sits in. For a change from A to B and then
    // to C before the lists are updated it stays A, so ApplyObjectChange leaves A and joins C, and
    // B's lists are not touched.
    if (!m_previousObject) m_previousObject = m_object;
    m_object = Object_Find(index);
    if (!m_object) return;
    // Only the depth-based room format takes the depth; the instance then changes layer.
    TakeObjectSettings(m_object, !Services().roomsUseLayers);
    if (!Services().roomsUseLayers) Services().addPendingLayerChange(this);
    m_physicsBody = nullptr;  // the physics world rebuilds bodies when it exists
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

void CInstance::ApplyObjectChange() {
    // Joining comes after leaving, so the instance is not in both lists. If the new index named no
    // object it leaves the old list and joins none.
    if (m_previousObject) {
        m_previousObject->RemoveInstance(this);
        m_previousObject = nullptr;
        if (m_object) m_object->AddInstance(this);
    }
    m_instFlags &= ~INSTANCE_OBJECT_CHANGE_PENDING;
}

// ---- Setters ----------------------------------------------------------------------------------

void CInstance::MarkCollisionTreeDirty() {
    Services().collisionDirty(this);
}

void CInstance::RemoveFromCollisionTree() {
    Services().collisionRemove(this);
    // The flag is cleared with the removal so that the two agree.
    m_instFlags &= ~INSTANCE_IN_COLLISION_INDEX;
}

void CInstance::SetPosition(float x, float y) {
    // An instance with a skeleton goes on even when the position is the same, so its box is
    // computed anew.
    if (!m_skeleton && x == m_x && y == m_y) return;
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    m_x = x;
    m_y = y;
    MarkCollisionTreeDirty();
}

void CInstance::SetSpriteIndex(int32_t sprite) {
    if (sprite == m_spriteIndex) return;
    // No frame count equals -1, so the count remembered from the former sprite cannot be taken for
    // the new one's.
    m_lastFrameCount = -1.0f;
    m_spriteIndex = sprite;
    DropSkeletons(false);
    int32_t frames = Services().spriteFrameCount(sprite);
    // The whole part decides: with 4 frames an index of 3.9 stays and 4.0 goes back to 0. For a
    // sprite that does not exist the count is negative and the index is left alone.
    if (frames >= 0 && int32_t(m_imageIndex) >= frames) m_imageIndex = 0;
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

void CInstance::SetMaskIndex(int32_t mask) {
    if (mask == m_maskIndex) return;
    m_maskIndex = mask;
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

namespace {
// The image setters: a real change dirties the box and rechecks the draw shortcut.
void SetImageField(CInstance* instance, float* field, float value) {
    // Writing the value it already has costs nothing: the box stays valid and the collision index
    // is not bothered.
    if (*field == value) return;
    *field = value;
    instance->m_instFlags |= INSTANCE_BBOX_DIRTY;
    instance->MarkCollisionTreeDirty();
    instance->UpdateSimpleDrawFlag();
}
}  // namespace

void CInstance::SetImageXScale(float scale) { SetImageField(this, &m_imageXScale, scale); }
void CInstance::SetImageYScale(float scale) { SetImageField(this, &m_imageYScale, scale); }
void CInstance::SetImageAngle(float angle) { SetImageField(this, &m_imageAngle, angle); }

void CInstance::UpdateSimpleDrawFlag() {
    // The flag holds while nothing scales, turns, tints or fades the image. Blend and alpha count
    // as well, so code that writes those fields directly has to call this afterwards.
    bool simple = m_imageXScale == 1.0f && m_imageYScale == 1.0f && m_imageAngle == 0.0f && m_imageBlend == 0xFFFFFF &&
                  m_imageAlpha == 1.0f;
    m_instFlags = simple ? m_instFlags | INSTANCE_SIMPLE_DRAW : m_instFlags & ~INSTANCE_SIMPLE_DRAW;
}

InstancePathTimeline& CInstance::PathTimeline() {
    // Made on first use, since many instances follow neither path nor timeline. Any of the setters
    // below creates it, whatever the value; the destructor deletes it.
    if (!m_pathTimeline) m_pathTimeline = new InstancePathTimeline();
    return *m_pathTimeline;
}

// Keeps path positions within the path: 1.2 becomes 1 and -0.3 becomes 0.
static float Instance_Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void CInstance::SetPathIndex(int32_t v) { PathTimeline().pathIndex = v; }
void CInstance::SetPathPosition(float v) { PathTimeline().pathPosition = Instance_Clamp01(v); }
void CInstance::SetPathPositionPrevious(float v) { PathTimeline().pathPositionPrevious = Instance_Clamp01(v); }
void CInstance::SetPathSpeed(float v) { PathTimeline().pathSpeed = v; }
void CInstance::SetPathScale(float v) { PathTimeline().pathScale = v; }
void CInstance::SetPathOrientation(float v) { PathTimeline().pathOrientation = v; }
void CInstance::SetPathEndAction(int32_t v) { PathTimeline().pathEndAction = v; }
void CInstance::SetPathXStart(float v) { PathTimeline().pathXStart = v; }
void CInstance::SetPathYStart(float v) { PathTimeline().pathYStart = v; }
void CInstance::SetTimelineIndex(int32_t v) { PathTimeline().timelineIndex = v; }
void CInstance::SetTimelinePosition(float v) { PathTimeline().timelinePosition = v; }
void CInstance::SetTimelinePrevPosition(float v) { PathTimeline().timelinePrevPosition = v; }
void CInstance::SetTimelineSpeed(float v) { PathTimeline().timelineSpeed = v; }

int32_t CInstance::GetImageNumber() const {
    int32_t frames = Services().spriteFrameCount(m_spriteIndex);
    // A sprite that does not exist has a negative count, which is reported as 0.
    return frames > 0 ? frames : 0;
}

float CInstance::GetImageAlpha() const {
    // For an object whose kind is not that of an instance the current drawing alpha stands in for
    // its own.
    if (m_kind == OBJECT_KIND_INSTANCE) return m_imageAlpha;
    return Services().drawAlpha();
}

// ---- Copying ----------------------------------------------------------------------------------

void CInstance::CopyFrom(const CInstance* source, bool addToLists) {
    // Leaves the old object's list while m_object still names that object; the new one is joined
    // further down, once m_object has been replaced.
    if (m_object) m_object->RemoveInstance(this);
    m_lastFrameCount = -1.0f;
    // The id is copied too, but the id map is not touched: Instance_Find gives what it gave
    // before.
    m_id = source->m_id;
    m_spriteIndex = source->m_spriteIndex;
    m_animationPosition = source->m_animationPosition;
    m_reservedWord = source->m_reservedWord;
    m_animationSpeedScale = source->m_animationSpeedScale;
    m_imageIndex = source->m_imageIndex;
    m_imageSpeed = source->m_imageSpeed;
    m_imageXScale = source->m_imageXScale;
    m_imageYScale = source->m_imageYScale;
    m_imageAngle = source->m_imageAngle;
    m_imageAlpha = source->m_imageAlpha;
    m_imageBlend = source->m_imageBlend;
    m_maskIndex = source->m_maskIndex;
    m_depth = source->m_depth;
    m_x = source->m_x;
    m_y = source->m_y;
    m_xStart = source->m_xStart;
    m_yStart = source->m_yStart;
    m_xPrevious = source->m_xPrevious;
    m_yPrevious = source->m_yPrevious;
    m_direction = source->m_direction;
    m_speed = source->m_speed;
    m_friction = source->m_friction;
    m_gravityDirection = source->m_gravityDirection;
    m_gravity = source->m_gravity;
    m_hspeed = source->m_hspeed;
    m_vspeed = source->m_vspeed;
    if (source->m_instFlags & INSTANCE_BBOX_DIRTY) {
        m_instFlags |= INSTANCE_BBOX_DIRTY;
        MarkCollisionTreeDirty();
    } else {
        m_instFlags &= ~INSTANCE_BBOX_DIRTY;
    }
    m_bboxLeft = source->m_bboxLeft;
    m_bboxTop = source->m_bboxTop;
    m_bboxRight = source->m_bboxRight;
    m_bboxBottom = source->m_bboxBottom;
    m_objectIndex = source->m_objectIndex;
    m_object = source->m_object;
    if (addToLists && m_object) m_object->AddInstance(this);
    std::copy(std::begin(source->m_alarm), std::end(source->m_alarm), m_alarm);

    // A source without variables leaves the ones this instance has in place; otherwise they are
    // released and replaced as a whole.
    if (source->m_members && source->m_members->Count() > 0) {
        ReleaseAll(false, nullptr);
        m_members = new MemberTable(8);
        for (const auto& member : *source->m_members) {
            RValue* cell = GetOwnMemberSlot(member.k);
            const RValue* from = member.v;
            cell->kind = from->kind;
            cell->flags = from->flags;
            // A value that refers to something shared needs its reference counted and the
            // collector told; any other payload fits the 64 bits of i64, a real included.
            if (RValue_HoldsRef(from)) RValue_AddRefBarrier(cell, from);
            else cell->i64 = from->i64;
        }
    }
    // Takes the whole word, which replaces the single bits set above. The copy may thus be active
    // or destroyed where this instance was not, so both counters are brought up to date.
    m_instFlags = source->m_instFlags;
    ++g_InstanceWakes;
    if (m_instFlags & INSTANCE_DESTROYED) ++g_InstanceDestroyedCount;
    // The setters create this instance's own record, so the two instances do not share one. A
    // source without a record leaves an existing one here as it is.
    if (const InstancePathTimeline* p = source->m_pathTimeline) {
        SetPathIndex(p->pathIndex);
        SetPathPosition(p->pathPosition);
        SetPathSpeed(p->pathSpeed);
        SetPathScale(p->pathScale);
        SetPathOrientation(p->pathOrientation);
        SetPathEndAction(p->pathEndAction);
        SetPathPositionPrevious(p->pathPositionPrevious);
        SetTimelineIndex(p->timelineIndex);
        SetTimelinePrevPosition(p->timelinePrevPosition);
        SetTimelinePosition(p->timelinePosition);
        SetTimelineSpeed(p->timelineSpeed);
    }
    m_creationCode = source->m_creationCode;
    m_preCreationCode = source->m_preCreationCode;
    DropSkeletons(true);  // skeleton states come with skeleton sprites
    m_layer = source->m_layer;
}

// ---- Activation -------------------------------------------------------------------------------

void CInstance::Activate() {
    // The flag and the list are handled apart: the flag changes now, while the move between the
    // active and inactive lists is queued. The move is asked for only when the instance sits in
    // the inactive list.
    if (m_instFlags & INSTANCE_IN_INACTIVE_LIST) Services().addPendingActivation(this);
    if (m_instFlags & INSTANCE_DEACTIVATED) {
        MarkCollisionTreeDirty();
        m_instFlags &= ~INSTANCE_DEACTIVATED;
        ++g_InstanceWakes;
        ListsChanged();
    }
}

void CInstance::Deactivate() {
    // Mirror of Activate: queued only while the instance is not yet in the inactive list.
    if (!(m_instFlags & INSTANCE_IN_INACTIVE_LIST)) Services().addPendingActivation(this);
    if (!(m_instFlags & INSTANCE_DEACTIVATED)) {
        m_instFlags |= INSTANCE_DEACTIVATED;
        ListsChanged();
    }
}

void CInstance::SetDeactivated(bool deactivated) {
    // Changes the flag without queueing a list move, unlike Activate and Deactivate, so it suits a
    // caller that takes care of the lists itself.
    bool was = (m_instFlags & INSTANCE_DEACTIVATED) != 0;
    if (was == deactivated) return;
    if (deactivated) {
        m_instFlags |= INSTANCE_DEACTIVATED;
    } else {
        m_instFlags &= ~INSTANCE_DEACTIVATED;
        ++g_InstanceWakes;
        MarkCollisionTreeDirty();
    }
    ListsChanged();
}

// ---- Saved-game record ------------------------------------------------------------------------

namespace {

void SaveNumber(IBuffer* buffer, int32_t type, double n) {
    // Every number travels as a double, which holds any 32-bit integer and any float exactly.
    RValue v;
    RValue_InitReal(&v, n);
    v.flags = 0;
    buffer->Write(type, &v);
}
void SaveS32(IBuffer* b, int32_t n) { SaveNumber(b, BUFFER_S32, n); }
void SaveU32(IBuffer* b, uint32_t n) { SaveNumber(b, BUFFER_U32, n); }
void SaveF32(IBuffer* b, float n) { SaveNumber(b, BUFFER_F32, n); }

// Reads typed items; the first failed read makes every later one fail too.
struct RecordReader {
    IBuffer* buffer;
    bool ok = true;

    double Number(int32_t type) {
        RValue v;
        RValue_InitUndefined(&v);
        v.flags = 0;
        // After a failure the buffer is not read again and each later item comes back as 0, so the
        // caller can read the whole record and test ok once.
        if (!ok || buffer->Read(type, &v) != BUFFER_OK) {
            ok = false;
            return 0;
        }
        return RValue_Kind(&v) == KIND_NUMBER ? v.real : RValue_Kind(&v) == KIND_INT64 ? double(v.i64) : double(v.i32);
    }
    int32_t S32() { return int32_t(Number(BUFFER_S32)); }
    // Passes through int64_t because the value may come back as a signed word: 4294967295 read as
    // -1 turns into 4294967295 again, while a negative double cannot be converted to unsigned
    // directly.
    uint32_t U32() { return uint32_t(int64_t(Number(BUFFER_U32))); }
    float F32() { return float(Number(BUFFER_F32)); }
};

// The fields of a record, read in full before any of them reaches the instance.
struct InstanceRecord {
    int32_t id;
    uint32_t flags;
    int32_t objectIndex, spriteIndex;
    float imageIndex, imageSpeed, imageXScale, imageYScale, imageAngle, imageAlpha;
    uint32_t imageBlend;
    int32_t maskIndex;
    float depth, x, y, xStart, yStart, xPrevious, yPrevious;
    float direction, speed, friction, gravityDirection, gravity, hspeed, vspeed;
    float bboxLeft, bboxRight, bboxTop, bboxBottom;
    int32_t persistent;
    int32_t alarm[INSTANCE_ALARM_COUNT];
    bool hasPathTimeline;
    InstancePathTimeline pathTimeline;
    int32_t layer;
    // Owns a reference for each value until the load hands it to the instance.
    std::vector<std::pair<int32_t, RValue>> variables;

    ~InstanceRecord() {
        // Releases what a failed load had already read; after a successful load the values are
        // undefined and nothing is left to release.
        for (auto& variable : variables) RValue_Free(&variable.second);
    }
};

}  // namespace

void CInstance::SaveToBuffer(IBuffer* b) {
    // The box is computed before the first item is written, so the corners saved below match the
    // position saved with them.
    if (m_instFlags & INSTANCE_BBOX_DIRTY) Services().computeBBox(this);
    // The order and type of these items are the format: LoadFromBuffer reads them in the same
    // sequence, with the box as left, right, top, bottom, so a change here needs the same change
    // there.
    SaveS32(b, m_id);
    SaveU32(b, m_instFlags);
    SaveS32(b, m_objectIndex);
    SaveS32(b, m_spriteIndex);
    for (float f : {m_imageIndex, m_imageSpeed, m_imageXScale, m_imageYScale, m_imageAngle, m_imageAlpha}) SaveF32(b, f);
    SaveU32(b, m_imageBlend);
    SaveS32(b, m_maskIndex);
    for (float f : {m_depth, m_x, m_y, m_xStart, m_yStart, m_xPrevious, m_yPrevious, m_direction, m_speed, m_friction,
                    m_gravityDirection, m_gravity, m_hspeed, m_vspeed, m_bboxLeft, m_bboxRight, m_bboxTop, m_bboxBottom})
        SaveF32(b, f);
    // Written besides the flags, because on loading the object's settings overwrite the persistent
    // bit and this word brings it back.
    SaveS32(b, (m_instFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int32_t alarm : m_alarm) SaveS32(b, alarm);
    // Tells the reader whether the path and timeline items follow. The pointer is tested directly,
    // since PathTimeline() would create the record.
    SaveS32(b, m_pathTimeline ? 1 : 0);
    if (const InstancePathTimeline* p = m_pathTimeline) {
        SaveS32(b, p->pathIndex);
        for (float f : {p->pathPosition, p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation})
            SaveF32(b, f);
        SaveS32(b, p->pathEndAction);
        SaveF32(b, p->pathXStart);
        SaveF32(b, p->pathYStart);
        SaveS32(b, p->timelineIndex);
        for (float f : {p->timelinePrevPosition, p->timelinePosition, p->timelineSpeed}) SaveF32(b, f);
    }
    SaveS32(b, m_layer);
    // An instance without a variable table still writes a count of 0, which the reader expects.
    int32_t count = m_members ? int32_t(m_members->Count()) : 0;
    SaveS32(b, count);
    if (!m_members) return;
    for (const auto& member : *m_members) {
        SaveS32(b, member.k);
        RValue_WriteToBuffer(member.v, b);
    }
}

bool CInstance::LoadFromBuffer(IBuffer* buffer, bool addToLists) {
    // A corrupt value is reported (and may throw): the position goes back on every failure.
    struct PositionGuard {
        IBuffer* buffer;
        int32_t start;
        bool keep = false;
        ~PositionGuard() {
            // Runs on an early return and on an exception alike, so the caller finds the buffer
            // where it was.
            if (!keep) buffer->m_position = start;
        }
    } guard{buffer, buffer->m_position};
    RecordReader r{buffer};
    InstanceRecord rec;
    rec.id = r.S32();
    rec.flags = r.U32();
    rec.objectIndex = r.S32();
    rec.spriteIndex = r.S32();
    for (float* f : {&rec.imageIndex, &rec.imageSpeed, &rec.imageXScale, &rec.imageYScale, &rec.imageAngle,
                     &rec.imageAlpha})
        *f = r.F32();
    rec.imageBlend = r.U32();
    rec.maskIndex = r.S32();
    for (float* f : {&rec.depth, &rec.x, &rec.y, &rec.xStart, &rec.yStart, &rec.xPrevious, &rec.yPrevious,
                     &rec.direction, &rec.speed, &rec.friction, &rec.gravityDirection, &rec.gravity, &rec.hspeed,
                     &rec.vspeed, &rec.bboxLeft, &rec.bboxRight, &rec.bboxTop, &rec.bboxBottom})
        *f = r.F32();
    rec.persistent = r.S32();
    for (int32_t& alarm : rec.alarm) alarm = r.S32();
    // Any value but 0 means that the path and timeline items follow; without them the next item is
    // the layer.
    rec.hasPathTimeline = r.S32() != 0;
    if (rec.hasPathTimeline) {
        InstancePathTimeline& p = rec.pathTimeline;
        p.pathIndex = r.S32();
        for (float* f : {&p.pathPosition, &p.pathPositionPrevious, &p.pathSpeed, &p.pathScale, &p.pathOrientation})
            *f = r.F32();
        p.pathEndAction = r.S32();
        p.pathXStart = r.F32();
        p.pathYStart = r.F32();
        p.timelineIndex = r.S32();
        for (float* f : {&p.timelinePrevPosition, &p.timelinePosition, &p.timelineSpeed}) *f = r.F32();
    }
    rec.layer = r.S32();
    const int32_t count = r.S32();
    // Each variable takes at least an id and a kind word.
    if (count < 0 || int64_t(count) * 8 > int64_t(buffer->m_size) - buffer->m_position) r.ok = false;
    for (int32_t i = 0; r.ok && i < count; ++i) {
        int32_t id = r.S32();
        RValue value;
        RValue_InitUndefined(&value);
        value.flags = 0;
        if (!r.ok || id < 0 || !RValue_ReadFromBuffer(&value, buffer)) {
            r.ok = false;
            break;
        }
        rec.variables.emplace_back(id, value);
    }
    // Up to here the instance has not been touched, so a bad record leaves it as it was.
    if (!r.ok) return false;
    guard.keep = true;

    m_id = rec.id;
    // Whether the instance is on a layer is a fact of the running room, so that bit is kept and
    // not taken from the record.
    m_instFlags = (rec.flags & ~INSTANCE_ON_LAYER) | (m_instFlags & INSTANCE_ON_LAYER);
    ++g_InstanceWakes;
    if (m_instFlags & INSTANCE_DESTROYED) ++g_InstanceDestroyedCount;
    // Has to come before the fields below: it sets mask, depth and sprite from the object and may
    // reset the image index, all of which the record then overwrites. A deactivated instance does
    // not join the object's list.
    SetObjectIndex(rec.objectIndex, addToLists && !(rec.flags & INSTANCE_DEACTIVATED));
    m_lastFrameCount = -1.0f;
    // Written directly and not through SetSpriteIndex, which could reset the image index.
    m_spriteIndex = rec.spriteIndex;
    m_imageIndex = rec.imageIndex;
    m_imageSpeed = rec.imageSpeed;
    m_imageXScale = rec.imageXScale;
    m_imageYScale = rec.imageYScale;
    m_imageAngle = rec.imageAngle;
    m_imageAlpha = rec.imageAlpha;
    m_imageBlend = rec.imageBlend;
    m_maskIndex = rec.maskIndex;
    m_depth = rec.depth;
    m_x = rec.x;
    m_y = rec.y;
    m_xStart = rec.xStart;
    m_yStart = rec.yStart;
    m_xPrevious = rec.xPrevious;
    m_yPrevious = rec.yPrevious;
    m_direction = rec.direction;
    m_speed = rec.speed;
    m_friction = rec.friction;
    m_gravityDirection = rec.gravityDirection;
    m_gravity = rec.gravity;
    m_hspeed = rec.hspeed;
    m_vspeed = rec.vspeed;
    m_bboxLeft = rec.bboxLeft;
    m_bboxRight = rec.bboxRight;
    m_bboxTop = rec.bboxTop;
    m_bboxBottom = rec.bboxBottom;
    // SetObjectIndex has put the object's persistent bit in place; the saved word decides.
    m_instFlags = rec.persistent ? m_instFlags | INSTANCE_PERSISTENT : m_instFlags & ~INSTANCE_PERSISTENT;
    std::copy(std::begin(rec.alarm), std::end(rec.alarm), m_alarm);
    // The record was read in full, so all its fields are set, and the setters clamp both path
    // positions to 0 to 1.
    if (rec.hasPathTimeline) {
        const InstancePathTimeline& p = rec.pathTimeline;
        SetPathIndex(p.pathIndex);
        SetPathPosition(p.pathPosition);
        SetPathPositionPrevious(p.pathPositionPrevious);
        SetPathSpeed(p.pathSpeed);
        SetPathScale(p.pathScale);
        SetPathOrientation(p.pathOrientation);
        SetPathEndAction(p.pathEndAction);
        SetPathXStart(p.pathXStart);
        SetPathYStart(p.pathYStart);
        SetTimelineIndex(p.timelineIndex);
        SetTimelinePrevPosition(p.timelinePrevPosition);
        SetTimelinePosition(p.timelinePosition);
        SetTimelineSpeed(p.timelineSpeed);
    }
    m_layer = rec.layer;
    // Variables that the instance has but the record lacks keep their values.
    for (auto& variable : rec.variables) {
        RValue* cell = GetOwnMemberSlot(variable.first);
        RValue_Free(cell);
        *cell = variable.second;  // the record gives up its reference
        // Left undefined so that the record's destructor does not release the value the instance
        // now owns.
        RValue_InitUndefined(&variable.second);
    }
    return true;
}

// ---- Instance id map --------------------------------------------------------------------------

namespace {

struct IdNode {
    IdNode* prev;
    IdNode* next;
    // A copy of the instance's id at the time it was added, which lookups compare without touching
    // the instance.
    int32_t id;
    CInstance* instance;
};
// The bucket comes from the low bits of the id, which spreads ids evenly only when
// INSTANCE_ID_BUCKETS is a power of two.
IdNode* s_idBuckets[INSTANCE_ID_BUCKETS] = {};
int32_t s_idCount = 0;
FreeNodes<IdNode> s_freeIdNodes;

}  // namespace

void Instance_AddId(CInstance* instance) {
    IdNode* node = s_freeIdNodes.Take();
    // A new node goes to the front and duplicates are not looked for: with two instances of one
    // id, Instance_Find gives the one added last.
    IdNode*& head = s_idBuckets[instance->m_id & (INSTANCE_ID_BUCKETS - 1)];
    *node = IdNode{nullptr, head, instance->m_id, instance};
    if (head) head->prev = node;
    head = node;
    ++s_idCount;
}

void Instance_RemoveId(CInstance* instance) {
    // The bucket is found through the present m_id, so the id must not change while the instance
    // is in the map. Within the bucket the pointer decides, which picks the right one among equal
    // ids. An instance that is not there changes nothing.
    IdNode*& head = s_idBuckets[instance->m_id & (INSTANCE_ID_BUCKETS - 1)];
    for (IdNode* n = head; n; n = n->next) {
        if (n->instance != instance) continue;
        (n->prev ? n->prev->next : head) = n->next;
        if (n->next) n->next->prev = n->prev;
        s_freeIdNodes.GiveBack(n);
        --s_idCount;
        return;
    }
}

CInstance* Instance_Find(int32_t id) {
    for (IdNode* n = s_idBuckets[id & (INSTANCE_ID_BUCKETS - 1)]; n; n = n->next)
        if (n->id == id) return n->instance;
    return nullptr;
}

int32_t Instance_Count() { return s_idCount; }

void Instance_ClearIdTable() {
    for (IdNode*& head : s_idBuckets) {
        while (IdNode* n = head) {
            // The node leaves the bucket before the instance is deleted, so a lookup made during
            // the deletion does not find it.
            head = n->next;
            CInstance* instance = n->instance;
            s_freeIdNodes.GiveBack(n);
            --s_idCount;
            delete instance;
        }
    }
    s_idCount = 0;
}

// A counter at the highest id (a data file's header or a saved game can set it there) starts
// again just above the object indices rather than overflow; so does a negative one (a header's
// unsigned count past the highest id), whose next ids would name self, other, all or noone.
int32_t Instance_TakeId() {
    if (g_InstanceLastId == INT32_MAX || g_InstanceLastId < 0) g_InstanceLastId = 100000;
    return ++g_InstanceLastId;
}

CInstance* Instance_Create(float x, float y, int32_t objectIndex, int32_t id) {
    // A negative id asks for a new one. A given id is used as it is and does not move the counter.
    if (id < 0) id = Instance_TakeId();
    // A live instance stays a root of the collector until it is released.
    CInstance* instance = GC_MakeOldestRoot([&] { return new CInstance(x, y, id, objectIndex, true); });
    // Added after construction, so services called by the constructor cannot yet find the instance
    // by its id.
    Instance_AddId(instance);
    return instance;
}

void Instance_ForgetPrototype() {
    // In a later collector life the prototype is no longer a root, so there is nothing to forget
    // and the pointer is simply dropped.
    if (s_prototypeLife == GC_GetLife()) GC_ForgetRemembered(g_InstancePrototype);
    g_InstancePrototype = nullptr;
}

// A method the instance holds that is bound to the instance itself stays in the collector's
// remembered sets after the instance is gone, and would mark the freed instance through its
// binding: it loses the binding first.
static void UnbindOwnMethods(CInstance* instance) {
    if (!instance->m_members) return;
    for (auto& entry : *instance->m_members) {
        RValue* value = entry.v;
        if (!value || RValue_Kind(value) != KIND_OBJECT || !value->obj || !QBObjectBase_IsMethod(value->obj)) continue;
        auto* method = static_cast<CScriptRef*>(value->obj);
        // Methods bound to something else keep their binding; they do not lead back to this
        // instance.
        if (RValue_Kind(&method->m_boundSelf) != KIND_OBJECT || method->m_boundSelf.obj != instance) continue;
        // The cell is set to undefined after the release, so a method that outlives the instance
        // does not release the binding again.
        RValue_Free(&method->m_boundSelf);
        RValue_InitUndefined(&method->m_boundSelf);
    }
}

void Instance_Release(CInstance* instance) {
    // Methods lose their binding first, while the variables are still there to walk. The instance
    // itself is not deleted here: after this the collector no longer holds it as a root, and
    // Instance_Delete goes on to delete it.
    UnbindOwnMethods(instance);
    Instance_RemoveId(instance);
    GC_ForgetRemembered(instance);
}

void Instance_Delete(CInstance* instance) {
    Instance_Release(instance);
    delete instance;
}
