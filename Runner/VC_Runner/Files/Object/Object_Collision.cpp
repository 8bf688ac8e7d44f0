#include "Object_Collision.h"

#include "CollisionIndexGrid.h"
#include "CollisionPairs.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"

#include <new>
#include <utility>


namespace {

// An instance's place in the index: its list links and the rectangle it is stored under. The
// instance points at it; every entry is also on one ring so that a reset can reach them all.
// Two cache lines: the links in the first, what a box refresh reads in the second.
struct alignas(64) CollisionEntry {
    CollisionListLink dirty;
    CollisionListLink collider;
    RTreeRect rect{};
    RTreeLeafSlot leaf;  // the tree's record of the leaf holding the instance
    CollisionIndex::LiveSlot live;
    CollisionEntry* next = nullptr;
    CollisionEntry* prev = nullptr;
};

// Entries are taken from blocks in the order they are made, so that the entries of instances
// made together lie side by side: the walks of a frame over a crowd (marking moved boxes,
// refreshing them) then read them in a row instead of missing the cache on each one. Freed
// entries are used again first. Never given back: the index's lists may still hold links while
// statics go away at exit.
class EntryPool {
public:
    CollisionEntry* Take() {
        CollisionEntry* at = m_free;
        if (at) {
            m_free = at->next;
        } else {
            if (m_used == kBlock) {
                m_block = static_cast<CollisionEntry*>(
                    ::operator new(sizeof(CollisionEntry) * kBlock, std::align_val_t{alignof(CollisionEntry)}));
                m_used = 0;
            }
            at = m_block + m_used++;
        }
        return new (at) CollisionEntry;
    }
    void Give(CollisionEntry* entry) {
        entry->~CollisionEntry();
        entry->next = m_free;
        m_free = entry;
    }

private:
    static constexpr size_t kBlock = 256;
    CollisionEntry* m_block = nullptr;
    size_t m_used = kBlock;
    CollisionEntry* m_free = nullptr;  // through next
};

EntryPool& Entries() {
    static auto* pool = new EntryPool;
    return *pool;
}

// Never destroyed, like the pool.
CollisionEntry& AllEntries() {
    static auto* ring = [] {
        auto* head = Entries().Take();
        head->next = head->prev = head;
        return head;
    }();
    return *ring;
}

CollisionEntry* FoundEntry(const CInstance* instance) { return static_cast<CollisionEntry*>(instance->m_collisionEntry); }

[[gnu::noinline]] CollisionEntry& MakeEntry(CInstance* instance) {
    CollisionEntry& ring = AllEntries();
    CollisionEntry* entry = Entries().Take();
    entry->dirty.item = entry->collider.item = instance;
    entry->next = ring.next;
    entry->prev = &ring;
    ring.next->prev = entry;
    ring.next = entry;
    instance->m_collisionEntry = entry;
    return *entry;
}

CollisionEntry& EntryOf(CInstance* instance) {
    if (CollisionEntry* entry = FoundEntry(instance)) return *entry;
    return MakeEntry(instance);
}

void FreeEntry(CInstance* instance) {
    CollisionEntry* entry = FoundEntry(instance);
    CollisionList::Unlink(&entry->dirty);
    CollisionList::Unlink(&entry->collider);
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    instance->m_collisionEntry = nullptr;
    Entries().Give(entry);
}

RTreeRect BoxRect(const CInstance* i) {
    return RTreeRect_FromCorners(i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom);
}

bool IsParticipantObject(const CObject* object) { return object && (object->m_flags & OBJECT_COLLISION_PARTICIPANT); }

bool CollisionSprite(const CInstance* i, CollisionSpriteInfo* out) {
    auto hook = Collision_SpriteServices().spriteInfo;
    int32_t sprite = CInstance_CollisionSpriteIndex(i);
    return hook && sprite >= 0 && hook(sprite, out);
}

uint32_t s_treeExclusionMask = 0;

}  // namespace

// The innermost probe standing its instance elsewhere.
static const CollisionProbe* s_probe = nullptr;

void CollisionProbe_Entered(const CInstance* i) {
    for (const CollisionProbe* p = s_probe; p; p = p->m_outer)
        if (p->m_instance == i) p->m_entered = true;
}

namespace {

// Whether a refreshed box goes to the index: an instance in it stays; one outside enters when
// active, not excluded and of an object the index is kept for. Inline in every refresh, the
// instance's flags read once.
[[gnu::always_inline]] inline bool EntersIndex(const CInstance* i) {
    const uint32_t flags = i->m_instFlags;
    if (!(flags & INSTANCE_IN_COLLISION_INDEX) && ((flags & s_treeExclusionMask) || !i->IsActive())) return false;
    const CObject* object = i->m_object;
    if (!object || !(object->m_flags & OBJECT_MAY_ENTER_INDEX)) return false;
    // The instance's own flags answer for a crowd: the game-wide setting is asked only after.
    return (object->m_flags & (OBJECT_COLLISION_PARTICIPANT | OBJECT_COLLISION_QUERIED)) ||
           (flags & INSTANCE_SOLID) || Instance_Services().allObjectsInCollisionIndex;
}

// A box that left its stored rectangle, or one entering: out of line, since most refreshes of a
// crowd stay inside. The instance still holds its box from before the refresh; the new one comes
// as its corners, so that the caller's stay in registers.
[[gnu::noinline]] void MoveEntry(CInstance* i, CollisionEntry& entry, bool inTree, float left, float top, float right,
                                 float bottom) {
    const RTreeRect rect = RTreeRect_FromCorners(left, top, right, bottom);
    const RTreeRect oldRect = BoxRect(i);
    entry.rect = Collision_Index().Move(i, inTree ? entry.rect : oldRect, inTree, rect, inTree ? &oldRect : nullptr,
                                        &entry.live);
}

// The index is told before the box is stored: its move out reads the box from before the refresh
// from the instance, and a box staying inside its stored rectangle needs nothing else. Inline in
// every refresh: a crowd's boxes stay in registers. True when the instance is in the index after.
[[gnu::always_inline]] inline bool UpdateInCollisionTree(CInstance* i, const CollisionBox& box) {
    if (!EntersIndex(i)) return false;
    const bool inTree = i->m_instFlags & INSTANCE_IN_COLLISION_INDEX;
    CollisionEntry& entry = EntryOf(i);
    CollisionIndex& index = Collision_Index();
    // A box with its ends in order is its own rectangle; any other (not a number included) goes
    // the general way, which makes it. Inside, Move keeps the stored rectangle: only its count of
    // changes moves on.
    const RTreeRect rect{box.left, box.top, box.right, box.bottom};
    const bool ordered = box.left <= box.right && box.top <= box.bottom;
    if (inTree && index.Tree() && ordered && RTreeRect_Contains(entry.rect, rect))
        index.Move(i, entry.rect, true, rect, nullptr, &entry.live);
    else
        MoveEntry(i, entry, inTree, box.left, box.top, box.right, box.bottom);
    if (s_probe) CollisionProbe_Entered(i);
    return true;
}

// The index as the marks find it, once found.
CollisionIndex* s_markedIndex = nullptr;
void MarkDirty(CInstance* i);

// The first mark of a collider, or any before the index was found: out of line, so that the
// marks need no frame.
[[gnu::noinline]] void MarkFirst(CInstance* i) {
    EntryOf(i);
    s_markedIndex = &Collision_Index();
    MarkDirty(i);
}

// Every move of a collider marks it, most often one already at the heads of both lists (its x
// and then its y): that case is a few tests here.
void MarkDirty(CInstance* i) {
    const CObject* object = i->m_object;
    if (!object) return;
    const uint32_t flags = object->m_flags;
    if (!(flags & (OBJECT_COLLISION_PARTICIPANT | OBJECT_COLLISION_QUERIED)) && !(i->m_instFlags & INSTANCE_SOLID))
        return;
    CollisionEntry* entry = FoundEntry(i);
    if (!entry || !s_markedIndex) return MarkFirst(i);
    s_markedIndex->MarkDirty(&entry->dirty, (flags & OBJECT_COLLISION_PARTICIPANT) ? &entry->collider : nullptr);
}

void RemoveFromTree(CInstance* i) {
    CollisionEntry* entry = FoundEntry(i);
    if (!entry) return;
    if (i->m_instFlags & INSTANCE_IN_COLLISION_INDEX) Collision_Index().Remove(i, entry->rect, &entry->live);
    FreeEntry(i);
}

void ComputeBBoxHook(CInstance* i) { CInstance_ComputeBBox(i, true); }

// CInstance_ComputeBBox with its collision sprite's info given (null: none), and its spans when
// known (null: taken from the info). Inline in both refreshes: the box stays in registers.
[[gnu::always_inline]] inline void ComputeBBoxWith(CInstance* i, const CollisionSpriteInfo* info,
                                                   const CollisionBoxSpans* spans, bool updateIndex);

// The body of an instance whose box is up to date, sprite its collision sprite's info or null.
CollisionBody BodyOf(CInstance* i, const CollisionSpriteInfo* sprite) {
    CollisionBody body{};
    body.sprite = sprite;
    body.pose = {i->m_x, i->m_y, i->m_imageXScale, i->m_imageYScale, i->m_imageAngle};
    body.box = {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
    body.imageIndex = i->m_imageIndex;
    body.removed = i->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING);
    body.preciseBox = i->m_instFlags & INSTANCE_PRECISE_MASK;
    body.skeleton = body.sprite && body.sprite->kind == COLLISION_KIND_SKELETON && Collision_SpriteServices().skeletonBox;
    body.item = i;
    return body;
}

// The full test of two instances whose boxes are up to date; out of line, so that the plain
// case below stays small enough to be inlined into the dispatch.
[[gnu::noinline]] bool BodiesCollide(CInstance* a, const CollisionSpriteInfo* sa, CInstance* b,
                                     const CollisionSpriteInfo* sb) {
    return Collision_BodiesCollide(BodyOf(a, sa), BodyOf(b, sb), Collision_SpriteServices().masks);
}

// Pairs of plain boxes, the crowd's usual case, are answered from the boxes without the bodies.
inline bool InstancesCollide(CInstance* a, CInstance* b) {
    if (a == b) return false;
    CollisionSpriteInfo sa, sb;
    CInstance_UpdateBoundingBox(a);
    const bool hasA = CollisionSprite(a, &sa);
    CInstance_UpdateBoundingBox(b);
    // A crowd's pairs mostly show one sprite: the hook's answer for a's is b's.
    const bool sameSprite = CInstance_CollisionSpriteIndex(a) == CInstance_CollisionSpriteIndex(b);
    const bool hasB = sameSprite ? hasA : CollisionSprite(b, &sb);
    const CollisionSpriteInfo& infoB = sameSprite ? sa : sb;
    if (hasA && hasB && Collision_IsPlainBox(sa) && Collision_IsPlainBox(infoB)) {
        if ((a->m_instFlags | b->m_instFlags) & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) return false;
        return Collision_PlainBoxesCollide({a->m_bboxLeft, a->m_bboxTop, a->m_bboxRight, a->m_bboxBottom},
                                           {b->m_bboxLeft, b->m_bboxTop, b->m_bboxRight, b->m_bboxBottom});
    }
    return BodiesCollide(a, hasA ? &sa : nullptr, b, hasB ? &infoB : nullptr);
}

// The instances as the collision phase sees them.
class InstanceCollisionClient final : public ICollisionClient {
public:
    static CInstance* I(void* item) { return static_cast<CInstance*>(item); }
    bool IsActive(void* item) override { return I(item)->IsActive(); }
    bool IsDeactivated(void* item) override { return I(item)->m_instFlags & INSTANCE_DEACTIVATED; }
    void RefreshBox(void* item) override { CInstance_ComputeBBox(I(item), true); }
    void BeginRefreshes() override { m_refreshSpriteKnown = false; }
    // Nothing runs between a flush's refreshes that could change a sprite: a crowd's run of one
    // sprite is refreshed from the first one's info. A skeleton's box hook is asked each time.
    // Whole in the flush: a crowd's every moved box comes through here.
    [[gnu::always_inline]] void RefreshIfActive(void* item) override {
        CInstance* i = I(item);
        if (!i->IsActive()) return;
        const int32_t sprite = CInstance_CollisionSpriteIndex(i);
        if (!m_refreshSpriteKnown || sprite != m_refreshSprite) {
            m_refreshHasInfo = CollisionSprite(i, &m_refreshInfo);
            if (m_refreshHasInfo) m_refreshSpans = Collision_BoxSpans(m_refreshInfo);
            m_refreshSprite = sprite;
            m_refreshSpriteKnown = !(m_refreshHasInfo && m_refreshInfo.kind == COLLISION_KIND_SKELETON);
        }
        ComputeBBoxWith(i, m_refreshHasInfo ? &m_refreshInfo : nullptr, &m_refreshSpans, true);
    }
    // A probed instance's box is the one it has outside the probe: a grid of the entries made
    // during a probe holds what later questions see.
    RTreeRect Rect(void* item) override {
        if (!s_probe) return BoxRect(I(item));
        CollisionBox b = CollisionProbe::IndexBox(I(item));
        return RTreeRect_FromCorners(b.left, b.top, b.right, b.bottom);
    }
    // Rect and PassOf of a leaf's instances without a call for each; a probe's boxes go Rect's way.
    void ReadEntries(const RTreeBranch* leaf, int count, RTreeRect* rects, int32_t* marks) override {
        if (s_probe) return ICollisionClient::ReadEntries(leaf, count, rects, marks);
        for (int k = 0; k < count; ++k) __builtin_prefetch(&I(leaf[k].ref)->m_bboxLeft);
        for (int k = 0; k < count; ++k) {
            const CInstance* i = I(leaf[k].ref);
            // As BoxRect, inline: the corners are read once and the minima taken here.
            float l = i->m_bboxLeft, t = i->m_bboxTop, r = i->m_bboxRight, b = i->m_bboxBottom;
            rects[k] = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
            marks[k] = i->m_collisionPass;
        }
    }
    CollisionListLink* ColliderLink(void* item) override { return &EntryOf(I(item)).collider; }
    int32_t& PassOf(void* item) override { return I(item)->m_collisionPass; }
    bool IsParticipant(void* item) override { return IsParticipantObject(I(item)->m_object); }
    // A crowd asks this of the same few pairs of objects over and over, in both orders: the
    // answers are kept (the objects' events do not change while the phase looks for pairs), the
    // last one for a crowd of one object, the others in a few slots.
    bool WantsPair(void* a, void* b) override {
        CInstance *e = I(a), *v = I(b);
        const PairQuestion q{e->m_object, v->m_object, e->m_objectIndex, v->m_objectIndex};
        if (m_hasLast && q == m_last) return m_lastWants;
        m_last = q;
        m_hasLast = true;
        return m_lastWants = Recall(e, v);
    }
    // An instance with an object has that object's index: the pair answers go by the object.
    const void* KindOf(void* item) override { return I(item)->m_object; }
    // Asked of every collider as the phase records its pairs, when no sprite changes: a crowd's
    // run of one sprite is answered from the first one's info.
    bool HasAnimatedPreciseMask(void* item) override {
        const CInstance* i = I(item);
        if (!(i->m_instFlags & INSTANCE_PRECISE_MASK)) return false;
        const int32_t sprite = CInstance_CollisionSpriteIndex(i);
        if (!m_animatedKnown || sprite != m_animatedSprite) {
            CollisionSpriteInfo info;
            m_animated = CollisionSprite(i, &info) && info.frameCount > 1;
            m_animatedSprite = sprite;
            m_animatedKnown = true;
        }
        return m_animated;
    }
    bool Collides(void* a, void* b, bool refreshBoxes) override {
        if (refreshBoxes) {
            CInstance_UpdateBoundingBox(I(a));
            CInstance_UpdateBoundingBox(I(b));
        }
        return InstancesCollide(I(a), I(b));
    }
    bool IsSolid(void* item) override { return I(item)->m_instFlags & INSTANCE_SOLID; }
    CollisionListLink* Meet(void* e, void* v) override {
        CInstance *a = I(e), *b = I(v);
        if (!InstancesCollide(a, b) || ((a->m_instFlags | b->m_instFlags) & INSTANCE_DEACTIVATED))
            return nullptr;
        return IsParticipantObject(b->m_object) ? &EntryOf(b).collider : NoLink();
    }
    bool EitherSolid(void* a, void* b) override { return (I(a)->m_instFlags | I(b)->m_instFlags) & INSTANCE_SOLID; }
    void PerformCollisionEvents(void* e, void* v) override {
        m_events.Perform(I(e), I(v));
        m_events.Perform(I(v), I(e));
    }
    void MoveBack(void* item) override {
        CInstance* i = I(item);
        i->SetPosition(i->m_xPrevious, i->m_yPrevious);
        if (i->m_pathTimeline) i->SetPathPosition(i->m_pathTimeline->pathPositionPrevious);
    }
    void PerformCollisionEvent(void* self, void* other) override { m_events.Perform(I(self), I(other)); }
    // Path stepping belongs to motion; the move by the speeds is done here.
    void StepAndMove(void* item) override {
        CInstance* i = I(item);
        i->SetPosition(i->m_x + i->m_hspeed, i->m_y + i->m_vspeed);
    }
    // The object and state, then the sprite, pose and box (next to each other in the instance).
    void Prefetch(void* item) override {
        const CInstance* i = I(item);
        __builtin_prefetch(&i->m_object);
        __builtin_prefetch(&i->m_spriteIndex);
        __builtin_prefetch(&i->m_collisionPass);
    }
    void PrefetchLinks(void* item) override {
        if (const CollisionEntry* entry = FoundEntry(I(item))) __builtin_prefetch(entry);
    }

private:
    struct PairQuestion {
        const CObject* a;
        const CObject* b;
        int32_t aIndex, bIndex;
        bool operator==(const PairQuestion&) const = default;
    };
    // The answer is the same either way round: a pair is kept in the order of its object indices,
    // in its slot for as long as no other pair takes it.
    [[gnu::noinline]] bool Recall(CInstance* e, CInstance* v) {
        if (v->m_objectIndex < e->m_objectIndex) std::swap(e, v);
        const PairQuestion q{e->m_object, v->m_object, e->m_objectIndex, v->m_objectIndex};
        const uint32_t slot = SlotOf(q);
        Answer& kept = m_answers[slot];
        if ((m_filled >> slot & 1u) && kept.question == q) return kept.wants;
        kept = {q, (e->m_object && e->m_object->HasEvent(EVENT_COLLISION, v->m_objectIndex)) ||
                       (v->m_object && v->m_object->HasEvent(EVENT_COLLISION, e->m_objectIndex))};
        m_filled |= 1u << slot;
        return kept.wants;
    }
    struct Answer {
        PairQuestion question;
        bool wants;
    };
    static constexpr uint32_t kSlots = 8;
    // Neighbouring object indices take different slots.
    static uint32_t SlotOf(const PairQuestion& q) { return (uint32_t(q.bIndex) * 5u + uint32_t(q.aIndex)) % kSlots; }
    // Left unset until its bit in m_filled is set: a query's client is made often and used little.
    uint32_t m_filled = 0;
    Answer m_answers[kSlots];
    PairQuestion m_last{};
    bool m_hasLast = false, m_lastWants = false;
    int32_t m_animatedSprite = 0;
    bool m_animatedKnown = false, m_animated = false;
    // The sprite info of the flush's last refresh (see RefreshIfActive) and its spans, unset until
    // known.
    CollisionSpriteInfo m_refreshInfo;
    CollisionBoxSpans m_refreshSpans;
    int32_t m_refreshSprite = 0;
    bool m_refreshSpriteKnown = false, m_refreshHasInfo = false;
    CollisionEventCalls m_events;
};

// The object side of the collision-pair pass.
class ObjectPairSource final : public ICollisionPairObjects {
public:
    int32_t ObjectCount() override { return Object_Count(); }
    bool ObjectExists(int32_t index) override { return Object_Exists(index); }
    bool UsesPhysicsOrManaged(int32_t index) override {
        const CObject* o = Object_Find(index);
        return o && (o->m_usesPhysics || (o->m_flags & OBJECT_MANAGED));
    }
    void ForEachCollisionEvent(int32_t index, void (*visit)(int32_t, void*), void* context) override {
        const CObject* o = Object_Find(index);
        if (!o) return;
        for (const auto& e : o->m_events)
            if (int32_t(e.k >> 32) == EVENT_COLLISION) visit(int32_t(uint32_t(e.k)), context);
    }
    void MarkParticipant(int32_t index) override {
        if (CObject* o = Object_Find(index)) o->m_flags |= OBJECT_COLLISION_PARTICIPANT;
    }
};

CollisionPairSet& PairSet() {
    static CollisionPairSet pairs;
    return pairs;
}

void RunPairPass() {
    ObjectPairSource objects;
    PairSet().Clear();
    Collision_CreatePairs(objects, (g_GameHeader.featureBits >> 57) & 1, PairSet());
}

// Every instance in the tree has its entry: entered through EntryOf, freed only once out of it.
RTreeLeafSlot* LeafSlotOf(void* item) { return &FoundEntry(static_cast<CInstance*>(item))->leaf; }

const bool s_installed = [] {
    Collision_InstallInstanceServices();
    Collision_Index().UseLeafSlots(LeafSlotOf);
    return true;
}();

}  // namespace

TOLVANE_NEEDS_TABLE(CollisionSpriteServices, Collision_SpriteServices, "Collision sprite service", COLLISION_SPRITE_SERVICES)

void Collision_InstallInstanceServices() {
    InstanceServices& s = Instance_Services();
    s.computeBBox = ComputeBBoxHook;
    s.collisionDirty = MarkDirty;
    s.collisionRemove = RemoveFromTree;
    s.collisionPairs = RunPairPass;
}

namespace {

// The end of every refresh with a collision sprite of the given kind; in each refresh, whose box
// then stays in registers.
[[gnu::always_inline]] inline void StoreBox(CInstance* i, const CollisionBox& box, int32_t kind, bool updateIndex) {
    const bool inIndex = updateIndex && UpdateInCollisionTree(i, box);
    i->m_bboxLeft = box.left;
    i->m_bboxTop = box.top;
    i->m_bboxRight = box.right;
    i->m_bboxBottom = box.bottom;
    // The flags in one store.
    const uint32_t set = (kind == COLLISION_KIND_PRECISE ? uint32_t(INSTANCE_PRECISE_MASK) : 0u) |
                         (inIndex ? uint32_t(INSTANCE_IN_COLLISION_INDEX) : 0u);
    i->m_instFlags = (i->m_instFlags & ~(INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK)) | set;
}

// The refreshes of skeletons and of rotated and nine-sliced sprites, out of line: the common one
// below then keeps its box in registers, and the pose is put together only where needed.
[[gnu::noinline]] void StoreOtherBox(CInstance* i, const CollisionSpriteInfo& sprite, bool skeleton, bool updateIndex) {
    CollisionBox box;
    if (skeleton) {
        box = {i->m_x, i->m_y, i->m_x, i->m_y};
        Collision_SpriteServices().skeletonBox(i, &box);
    } else {
        box = Collision_ComputeAnyBox(sprite, {i->m_x, i->m_y, i->m_imageXScale, i->m_imageYScale, i->m_imageAngle},
                                      g_CollisionCompatibility);
    }
    StoreBox(i, box, sprite.kind, updateIndex);
}

[[gnu::always_inline]] inline void ComputeBBoxWith(CInstance* i, const CollisionSpriteInfo* info,
                                                   const CollisionBoxSpans* spans, bool updateIndex) {
    if (!info) {
        i->m_bboxLeft = i->m_bboxRight = i->m_x;
        i->m_bboxTop = i->m_bboxBottom = i->m_y;
        i->m_instFlags &= ~(INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK);
        return;
    }
    const CollisionSpriteInfo& sprite = *info;
    // A skeleton's box comes from its hook when there is one, else from the sprite as any other.
    const bool skeleton = sprite.kind == COLLISION_KIND_SKELETON && Collision_SpriteServices().skeletonBox;
    if (skeleton || i->m_imageAngle != 0.0f || sprite.nineSlice) return StoreOtherBox(i, sprite, skeleton, updateIndex);
    StoreBox(i,
             Collision_UnrotatedBox(spans ? *spans : Collision_BoxSpans(sprite),
                                    {i->m_x, i->m_y, i->m_imageXScale, i->m_imageYScale, 0.0f}, g_CollisionCompatibility),
             sprite.kind, updateIndex);
}

}  // namespace

void CInstance_ComputeBBox(CInstance* i, bool updateIndex) {
    CollisionSpriteInfo sprite;
    ComputeBBoxWith(i, CollisionSprite(i, &sprite) ? &sprite : nullptr, nullptr, updateIndex);
}

void CollisionProbe::Stand(float x, float y) {
    CInstance* i = m_instance;
    m_saved = true;
    m_entered = false;
    m_x = i->m_x;
    m_y = i->m_y;
    m_box = {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
    m_boxFlags = i->m_instFlags & (INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK);
    m_moved = i->m_skeleton || x != i->m_x || y != i->m_y;
    // A change of self waiting for the index is made first, where self really is.
    if (CollisionEntry* entry = FoundEntry(i); entry && entry->dirty.list) {
        InstanceCollisionClient client;
        Collision_Index().FlushDirty(client);
        // The box put back at the end is the one the index now holds, not the stale one from
        // before the move: others' questions read it until self moves again.
        m_box = {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
        m_boxFlags = i->m_instFlags & (INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK);
    }
    m_indexBox = {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
    m_outer = s_probe;
    s_probe = this;
    i->m_x = x;
    i->m_y = y;
    CInstance_ComputeBBox(i, false);
}

CollisionBox CollisionProbe::IndexBox(const CInstance* i) {
    CollisionBox box{i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
    // The outermost probe of the instance holds its own box.
    for (const CollisionProbe* p = s_probe; p; p = p->m_outer)
        if (p->m_instance == i) box = p->m_indexBox;
    return box;
}

void CollisionProbe::PutBack() {
    CInstance* i = m_instance;
    s_probe = m_outer;
    i->m_x = m_x;
    i->m_y = m_y;
    i->m_bboxLeft = m_box.left;
    i->m_bboxTop = m_box.top;
    i->m_bboxRight = m_box.right;
    i->m_bboxBottom = m_box.bottom;
    i->m_instFlags = (i->m_instFlags & ~uint32_t(INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK)) | m_boxFlags;
    // Entered at the probe's place: the next look at the index puts it where it is.
    if (m_entered) {
        i->m_instFlags |= INSTANCE_BBOX_DIRTY;
        MarkDirty(i);
    }
    // The box is back as it was, so the index has nothing to do; a participant is looked at in
    // the next collision phase, as after a move.
    if (m_moved && IsParticipantObject(i->m_object)) Collision_Index().Colliders().PushFront(&EntryOf(i).collider);
}

CollisionBody CInstance_Body(CInstance* i, CollisionSpriteInfo* storage) {
    CInstance_UpdateBoundingBox(i);
    return BodyOf(i, CollisionSprite(i, storage) ? storage : nullptr);
}

bool CInstance_CollidesWithInstance(CInstance* a, CInstance* b) { return InstancesCollide(a, b); }

CollisionQueryBody CInstance_QueryBody(CInstance* i, CollisionSpriteInfo* storage) {
    CInstance_UpdateBoundingBox(i);
    const bool hasSprite = CollisionSprite(i, storage);
    // A plain box sprite is never a skeleton's.
    const bool plain = hasSprite && !(i->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) &&
                       Collision_IsPlainBox(*storage);
    return {i, hasSprite ? storage : nullptr, {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom},
            CInstance_CollisionSpriteIndex(i), plain};
}

// Another plain sprite than self's is answered from the boxes as self's is.
bool CInstance_CollidesWithOtherBody(const CollisionQueryBody& query, CInstance* b) {
    CollisionSpriteInfo sb;
    const bool hasB = CollisionSprite(b, &sb);
    if (query.plain && hasB && Collision_IsPlainBox(sb)) return CInstance_PlainCandidateCollides(query, b);
    // Self stands as it did when the query began: nothing a query does moves it or its box.
    return Collision_BodiesCollide(BodyOf(query.self, query.sprite), BodyOf(b, hasB ? &sb : nullptr),
                                   Collision_SpriteServices().masks);
}

namespace {

// A box question asks the client only what each instance says of itself, never the pair answers
// it keeps: one client serves every question, nested ones too, and none is made for each. Made
// with the program, so that no question checks whether it is made yet.
InstanceCollisionClient s_questionsClient;
InstanceCollisionClient& QuestionsClient() { return s_questionsClient; }

// The boxes moved since the last question refreshed, out of line: the questions after it find
// none, and need no room for the refresh.
[[gnu::noinline]] void FlushMoved(CollisionIndex& index, InstanceCollisionClient& client) { index.FlushDirty(client); }

}  // namespace

namespace {

// The box question of both forms below, visit(item) taking each found item.
template <typename Visit>
bool SearchIndexVisiting(float left, float top, float right, float bottom, bool inTreeOrder, Visit&& visit) {
    CollisionIndex& index = Collision_Index();
    if (!index.Tree()) return false;
    // Only the first question after a move finds boxes to refresh.
    InstanceCollisionClient& client = QuestionsClient();
    if (!index.Dirty().Empty()) FlushMoved(index, client);
    index.SearchBoxVisiting(client, RTreeRect_FromCorners(left, top, right, bottom), visit, inTreeOrder);
    return true;
}

}  // namespace

bool Collision_SearchIndex(float left, float top, float right, float bottom, bool (*visit)(CInstance*, void*),
                           void* context, bool inTreeOrder) {
    return SearchIndexVisiting(left, top, right, bottom, inTreeOrder,
                               [visit, context](void* item) { return visit(static_cast<CInstance*>(item), context); });
}

namespace {

// Collision_CollectIndex's answer from what search(visit) finds, false from it for no index.
template <typename Search>
[[gnu::always_inline]] inline size_t CollectFound(int32_t target, const CObject* object, const CInstance* skip,
                                                  CInstance** out, size_t room, Search&& search) {
    // One pointer for the visit to take along: the tree's search needs the visit in memory, and a
    // capture of each of these was stored there at every question.
    struct Taken {
        int32_t target;
        const CObject* object;
        const CInstance* skip;
        CInstance** out;
        size_t room, n;
    } taken{target, object, skip, out, room, 0};
    const bool searched = search([t = &taken](void* item) {
        auto* i = static_cast<CInstance*>(item);
        if (!i->IsActive() || i == t->skip || !Collision_OfTarget(i, t->target, t->object)) return true;
        if (t->n < t->room) t->out[t->n] = i;
        ++t->n;
        return true;
    });
    return searched ? taken.n : SIZE_MAX;
}

// CollisionTree_HoldsObject of the index.
[[gnu::always_inline]] inline bool HoldsWhole(CollisionIndex& index, const CObject* object) {
    const uint32_t flags = object->m_flags;
    if ((flags & OBJECT_MANAGED) && Collision_RollbackServices().gameSetUp()) return false;
    const RTree* tree = index.Tree();
    if (!tree || !index.Dirty().Empty() || object->m_allInstances.Count() < tree->Height()) return false;
    return (flags & (OBJECT_COLLISION_QUERIED | OBJECT_COLLISION_PARTICIPANT)) ||
           Instance_Services().allObjectsInCollisionIndex;
}

}  // namespace

size_t Collision_CollectIndex(float left, float top, float right, float bottom, int32_t target, const CObject* object,
                              const CInstance* skip, CInstance** out, size_t room) {
    return CollectFound(target, object, skip, out, room, [&](auto&& visit) {
        return SearchIndexVisiting(left, top, right, bottom, false, visit);
    });
}

size_t Collision_CollectHeld(float left, float top, float right, float bottom, int32_t target, const CObject* object,
                             const CInstance* skip, CInstance** out, size_t room) {
    // One call for both, the index looked at once: a crowd asks this for every box, every step.
    CollisionIndex& index = Collision_Index();
    if (!HoldsWhole(index, object)) return SIZE_MAX;
    return CollectFound(target, object, skip, out, room, [&](auto&& visit) {
        // Held whole, there is a tree and no moved box to refresh.
        index.SearchBoxVisiting(QuestionsClient(), RTreeRect_FromCorners(left, top, right, bottom), visit, false);
        return true;
    });
}

bool Collision_SearchIndexLine(float x1, float y1, float x2, float y2, bool (*visit)(CInstance*, void*), void* context) {
    CollisionIndex& index = Collision_Index();
    if (!index.Tree()) return false;
    InstanceCollisionClient& client = QuestionsClient();
    index.FlushDirty(client);
    struct Search {
        float x1, y1, x2, y2;
        bool (*visit)(CInstance*, void*);
        void* context;
    } search{x1, y1, x2, y2, visit, context};
    // The tree stores enlarged boxes: each found instance's own box is put to the same test.
    index.Tree()->SearchLine(
        x1, y1, x2, y2,
        [](void* item, void* c) {
            auto* s = static_cast<Search*>(c);
            auto* i = static_cast<CInstance*>(item);
            return !RTreeRect_TouchesLine(BoxRect(i), s->x1, s->y1, s->x2, s->y2) || s->visit(i, s->context);
        },
        &search);
    return true;
}

namespace {

// The instances of an object enter the index now that it is queried (the flag keeps later ones in).
void AdmitQueriedObject(CObject* object, const InstanceList& instances) {
    object->m_flags |= OBJECT_COLLISION_QUERIED;
    for (InstanceList::Node* n = instances.First(); n; n = n->next)
        if (n->item && n->item->IsActive()) CInstance_ComputeBBox(n->item, true);
}

}  // namespace

TOLVANE_NEEDS_TABLE(CollisionRollbackServices, Collision_RollbackServices, "Collision rollback service", COLLISION_ROLLBACK_SERVICES)

namespace {

// The first query of all: every object's instances enter the index.
[[gnu::noinline]] void AdmitAllObjects() {
    Instance_Services().allObjectsInCollisionIndex = true;
    Collision_Index().EnsureTree();
    for (int32_t o = 0, count = Object_Count(); o < count; ++o) {
        CObject* each = Object_Find(o);
        if (each && !(each->m_flags & (OBJECT_COLLISION_QUERIED | OBJECT_COLLISION_PARTICIPANT)))
            AdmitQueriedObject(each, each->m_instances);
    }
}

// The first query of an object: a query of a parent answers for its children, whose instances
// enter the index with it.
[[gnu::noinline]] void AdmitObjectFamily(CObject* object) {
    for (int32_t o = 0, count = Object_Count(); o < count; ++o)
        if (CObject* child = Object_Find(o); child && child->IsDescendantOf(object->m_index))
            child->m_flags |= OBJECT_COLLISION_QUERIED;
    AdmitQueriedObject(object, object->m_allInstances);
}

}  // namespace

bool CollisionTree_HoldsObject(const CObject* object) { return HoldsWhole(Collision_Index(), object); }

int32_t CollisionTree_Select(int32_t target, CObject** objectOut) {
    CObject* object = Object_OfTarget(target);
    if (objectOut) *objectOut = object;
    if (object) {
        const uint32_t flags = object->m_flags;
        if ((flags & OBJECT_MANAGED) && Collision_RollbackServices().gameSetUp()) return COLLISION_TREE_LINEAR;
        const int32_t count = object->m_allInstances.Count();
        if (count == 0) return COLLISION_TREE_NOTHING;
        RTree* tree = Collision_Index().Tree();
        if (!tree || count < tree->Height()) return COLLISION_TREE_LINEAR;
        if (!(flags & (OBJECT_COLLISION_QUERIED | OBJECT_COLLISION_PARTICIPANT)) &&
            !Instance_Services().allObjectsInCollisionIndex)
            AdmitObjectFamily(object);
        return COLLISION_TREE_SEARCH;
    }
    if (target >= 100000) return COLLISION_TREE_LINEAR;
    if (target != TARGET_ALL) return COLLISION_TREE_NOTHING;
    if (!Instance_Services().allObjectsInCollisionIndex) AdmitAllObjects();
    return COLLISION_TREE_SEARCH;
}

uint32_t CollisionTree_ExclusionMask() { return s_treeExclusionMask; }

void CollisionTree_ExcludeManaged() {
    s_treeExclusionMask |= INSTANCE_MANAGED;
    CollisionTree_Rebuild();
}

void CollisionTree_IncludeManaged() {
    s_treeExclusionMask &= ~uint32_t(INSTANCE_MANAGED);
    CollisionTree_Rebuild();
}

void Event_DispatchCollisions() {
    if (auto trace = Event_Services().trace) trace("Event_DispatchCollisions", 0, 0);
    // The phase's event calls leave the event globals as their events set them (CollisionEventCalls).
    EventGlobalsScope globals;
    InstanceCollisionClient client;
    CollisionIndex& index = Collision_Index();
    index.RecordPairsWith(client);
    index.DispatchPairsWith(client);
}

void CollisionTree_Create() { Collision_Index().EnsureTree(); }

void CollisionTree_Reset() {
    Collision_Index().Reset();
    CollisionEntry& ring = AllEntries();
    while (ring.next != &ring) {
        auto* instance = static_cast<CInstance*>(ring.next->dirty.item);
        instance->m_instFlags &= ~INSTANCE_IN_COLLISION_INDEX;
        FreeEntry(instance);
    }
}

void CollisionTree_Rebuild() {
    CollisionIndex& index = Collision_Index();
    index.DropTree();
    index.EnsureTree();
    auto activeAt = Event_Services().roomActiveAt;
    if (!activeAt) activeAt = [](size_t) -> CInstance* { return nullptr; };
    for (size_t n = 0; CInstance* i = activeAt(n); ++n) {
        i->m_instFlags = (i->m_instFlags & ~INSTANCE_IN_COLLISION_INDEX) | INSTANCE_BBOX_DIRTY;
        MarkDirty(i);
    }
    for (size_t n = 0; CInstance* i = activeAt(n); ++n)
        if (i->IsActive() && i->m_object && (i->m_object->m_flags & OBJECT_MAY_ENTER_INDEX)) CInstance_ComputeBBox(i, true);
    // The deactivated ones enter the new tree when they come back.
    auto inactiveFirst = Instance_Services().roomInactiveFirst;
    for (CInstance* i = inactiveFirst ? inactiveFirst() : nullptr; i; i = i->m_roomNext)
        i->m_instFlags &= ~INSTANCE_IN_COLLISION_INDEX;
}

void CollisionTree_AddInstance(CInstance* i) {
    Collision_Index().EnsureTree();
    CInstance_ComputeBBox(i, true);
    if (IsParticipantObject(i->m_object)) {
        CollisionEntry& entry = EntryOf(i);
        Collision_Index().Colliders().PushFront(&entry.collider);
    }
}

void Object_VisitCollisionPartners(int32_t object, void (*visit)(int32_t other, void* context), void* context) {
    PairSet().ForEach([&](int32_t a, int32_t b) {
        if (a == object && b >= 0) visit(b, context);
        else if (b == object && a >= 0) visit(a, context);
    });
}
