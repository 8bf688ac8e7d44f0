// The game's collision index with its lazy upkeep: the dirty list (boxes to recompute before the
// next question), the collider list (participants whose state changed), the pass number that
// records each pair once per pass, and the collision phase with the classic solid response.
// Colliders are opaque handles; what the phase needs to know about them comes through
// ICollisionClient.
#pragma once

#include "CollisionTree.h"
#include "Hash.h"

#include <cstdint>
#include <vector>

class CollisionList;

// Lives in the collider; records which list holds it.
struct CollisionListLink {
    CollisionListLink* next = nullptr;
    CollisionListLink* prev = nullptr;
    CollisionList* list = nullptr;
    void* item = nullptr;
};

// A doubly linked ring with a sentinel. New members go to the head; a member already present
// moves to the head.
class CollisionList {
public:
    CollisionList() { m_head.next = m_head.prev = &m_head; }
    ~CollisionList() { Clear(); }
    CollisionList(const CollisionList&) = delete;
    CollisionList& operator=(const CollisionList&) = delete;

    // A link already at the head stays (one test, inline: a collider is marked on every move).
    // Only a link of this list's head points back to this sentinel.
    void PushFront(CollisionListLink* link) {
        if (!AtHead(link)) MoveToFront(link);
    }
    bool AtHead(const CollisionListLink* link) const { return link->prev == &m_head; }
    // Takes the link off whichever list holds it (nothing when none does). Inline: every flush of
    // the dirty list takes each moved box off it.
    static void Unlink(CollisionListLink* link) {
        if (!link->list) return;
        link->prev->next = link->next;
        link->next->prev = link->prev;
        --link->list->m_count;
        link->next = link->prev = nullptr;
        link->list = nullptr;
    }
    void Clear();
    // Clear, given every link of the list (in any order): none is read, only written.
    void ClearKnown(CollisionListLink* const* links, size_t count);
    // To the tail, for a link on no list (a cleared list refilled in order).
    void PushBackUnlisted(CollisionListLink* link) { LinkBetween(link, m_head.prev, &m_head); }
    bool Contains(const CollisionListLink* link) const { return link->list == this; }
    bool Empty() const { return m_head.next == &m_head; }
    CollisionListLink* First() const { return Empty() ? nullptr : m_head.next; }
    CollisionListLink* Next(const CollisionListLink* link) const {
        return link->next == &m_head ? nullptr : link->next;
    }
    int Count() const { return m_count; }

private:
    void MoveToFront(CollisionListLink* link) {
        Unlink(link);
        LinkBetween(link, &m_head, m_head.next);
    }
    // A link on no list put between two neighbours on this one.
    void LinkBetween(CollisionListLink* link, CollisionListLink* prev, CollisionListLink* next) {
        link->prev = prev;
        link->next = next;
        prev->next = link;
        next->prev = link;
        link->list = this;
        ++m_count;
    }

    CollisionListLink m_head;
    int m_count = 0;
};

struct CollisionPair {
    void* collider;
    void* other;
};

// What the collision phase asks of the colliders (the instances).
class ICollisionClient {
public:
    virtual ~ICollisionClient() = default;
    // None of destroyed, deactivated, destroy pending.
    virtual bool IsActive(void* item) = 0;
    virtual bool IsDeactivated(void* item) = 0;
    // Recomputes the box, moving the entry in the index (CollisionIndex::Move).
    virtual void RefreshBox(void* item) = 0;
    // An item taken off the dirty list: its box recomputed when it is active. One call where a
    // crowd's every moved item asks both.
    virtual void RefreshIfActive(void* item) {
        if (IsActive(item)) RefreshBox(item);
    }
    // Before the RefreshIfActive calls of one flush of the dirty list, between which nothing else
    // runs.
    virtual void BeginRefreshes() {}
    // The current box, normalised.
    virtual RTreeRect Rect(void* item) = 0;
    virtual CollisionListLink* ColliderLink(void* item) = 0;
    // The index's mark on the item: -1 until the index first writes it, then a pass number. The
    // pair search borrows the marks of the colliders while it runs (values below -1).
    virtual int32_t& PassOf(void* item) = 0;
    // Its object takes part in collisions (object flag 0x8).
    virtual bool IsParticipant(void* item) = 0;
    // Either object has a collision event with the other's object.
    virtual bool WantsPair(void* a, void* b) = 0;
    // What WantsPair answers by: items of one kind get the same answers. Null: no kind, each
    // item answered for itself.
    virtual const void* KindOf(void* item) {
        (void)item;
        return nullptr;
    }
    // Precise box with an animated collision sprite: looked at again in the next pass.
    virtual bool HasAnimatedPreciseMask(void* item) = 0;
    virtual bool Collides(void* a, void* b, bool refreshBoxes) = 0;
    virtual bool IsSolid(void* item) = 0;
    // Back to the previous position and path position.
    virtual void MoveBack(void* item) = 0;
    // The collision event of self with other's object, other as other.
    virtual void PerformCollisionEvent(void* self, void* other) = 0;
    // One step along the path, then by hspeed and vspeed.
    virtual void StepAndMove(void* item) = 0;
    // A hint that the item is about to be read (its box, state and body): the reads of several
    // items can then wait on memory together.
    virtual void Prefetch(void* item) { (void)item; }
    // The same for its list links, once its state has come in.
    virtual void PrefetchLinks(void* item) { (void)item; }
    // Rect and PassOf of each item of a tree leaf, asked together: the pair search's grid reads
    // every entry of the tree in every pass, and a call per item and question shows there.
    virtual void ReadEntries(const RTreeBranch* leaf, int count, RTreeRect* rects, int32_t* marks) {
        for (int i = 0; i < count; ++i) Prefetch(leaf[i].ref);
        for (int i = 0; i < count; ++i) {
            rects[i] = Rect(leaf[i].ref);
            marks[i] = PassOf(leaf[i].ref);
        }
    }

    // The dispatch's questions of a recorded pair in one call each (a crowd asks them thousands of
    // times a frame). Each answers as the calls it stands for, asked in the same order.
    // Null unless they collide and neither is deactivated; else other's collider link when its
    // object takes part, so that a lasting contact is found again, else the sentinel kNoLink.
    virtual CollisionListLink* Meet(void* e, void* v) {
        if (!Collides(e, v, false) || IsDeactivated(e) || IsDeactivated(v)) return nullptr;
        return IsParticipant(v) ? ColliderLink(v) : NoLink();
    }
    virtual bool EitherSolid(void* a, void* b) { return IsSolid(a) || IsSolid(b); }
    // Both collision events: self's with other, then other's with self.
    virtual void PerformCollisionEvents(void* e, void* v) {
        PerformCollisionEvent(e, v);
        PerformCollisionEvent(v, e);
    }
    // Meet's answer for a pair that meets with an other that takes no part.
    static CollisionListLink* NoLink() { return &s_noLink; }

private:
    static inline CollisionListLink s_noLink{};
};

class CollisionIndex {
public:
    CollisionIndex() = default;
    ~CollisionIndex();
    CollisionIndex(const CollisionIndex&) = delete;
    CollisionIndex& operator=(const CollisionIndex&) = delete;

    RTree* Tree() const { return m_tree; }
    RTree& EnsureTree();
    // The items lend the trees to come the slots of their leaves (RTree::UseLeafSlots).
    void UseLeafSlots(RTree::LeafSlotOf slotOf) { m_slotOf = slotOf; }
    // A new empty tree, both lists emptied.
    void Reset();
    // The tree dropped (built again on next use); the lists stay.
    void DropTree();

    // An item's place in the index's own list of the boxes its moves gave (kept by the item, as
    // its leaf slot is): the questions that take their answers in any order read a grid of that
    // list, which takes each move as it comes instead of being made again from the tree. A slot
    // of another list (an earlier tree's) holds nothing.
    struct LiveSlot {
        int32_t at = -1;
        uint32_t generation = 0;
    };

    CollisionList& Dirty() { return m_dirty; }
    CollisionList& Colliders() { return m_colliders; }
    // To the head of the dirty list and, for participants (collider not null), of the collider list.
    // Inline: a crowd marks each of its moved boxes, and a collider moved twice a step is at both
    // heads the second time.
    void MarkDirty(CollisionListLink* dirty, CollisionListLink* collider) {
        m_dirty.PushFront(dirty);
        if (collider) m_colliders.PushFront(collider);
    }

    // Entries are stored under an enlarged box, so that a box moving a little stays where it is:
    // returns the rectangle the entry is stored under afterwards, which the caller keeps. An entry
    // whose box has left its stored rectangle gets a new enlarged box, in place when the tree
    // allows (RTree::ReplaceInPlace), else it is entered again (the old entry searched under
    // `stored` first, then under the whole tree), as is one that was not in the tree. Searches of
    // the tree therefore find a superset: callers test the boxes. `previous` is the box at the
    // item's last refresh, when known: its step since sizes the room ahead.
    // `slot`: where the item keeps its place among the boxes the unordered questions read (see
    // LiveSlot); an index some of whose moves come without one answers them from the tree.
    [[gnu::always_inline]] RTreeRect Move(void* item, const RTreeRect& stored, bool wasInTree, const RTreeRect& rect,
                                          const RTreeRect* previous = nullptr, LiveSlot* slot = nullptr) {
        // Most refreshes of a crowd stay inside: answered without a call.
        if (wasInTree && m_tree && RTreeRect_Contains(stored, rect)) {
            // The box may have changed inside its stored rectangle: a grid of the entries takes
            // that as a patch rather than being made again.
            if (m_changes++ == m_patchableAt) NotePatch(item, m_changes - 1, m_tree->Version());
            NoteLiveBox(slot, rect);
            return stored;
        }
        return MoveOut(item, stored, wasInTree, rect, previous, slot);
    }
    // The stored rectangle for a box entered now; `left` is the stored rectangle it left (or
    // null), whose side it crossed gets the larger share of the room; the side it stepped toward
    // from `previous` (or null) gets room for a few more such steps.
    static RTreeRect Enlarge(const RTreeRect& rect, const RTreeRect* left, const RTreeRect* previous = nullptr);
    // False when the item was not stored.
    bool Remove(void* item, const RTreeRect& rect, LiveSlot* slot = nullptr);

    // The stored items whose stored and current boxes both meet box, in the order a search of the
    // tree meets them, until the callback answers false. Many questions with no change between
    // them are answered from a grid of the entries taken once (the current boxes read then): the
    // client's boxes must change only through Move.
    void SearchBox(ICollisionClient& client, const RTreeRect& box, RTree::SearchCallback callback, void* context);
    // The same for a client of a final class (see CollisionIndexGrid.h): a crowd's questions then
    // call its answers directly. inTreeOrder false: the items in any order (a caller that orders
    // what it finds itself), the same items; once every move comes with its slot, answered from
    // the grid of the list of boxes (see LiveSlot).
    template <class Client>
    void SearchBoxWith(Client& client, const RTreeRect& box, RTree::SearchCallback callback, void* context,
                       bool inTreeOrder = true);
    // The same with visit(item) called in line: a caller that takes every item as it comes.
    template <class Client, class Visit>
    void SearchBoxVisiting(Client& client, const RTreeRect& box, Visit&& visit, bool inTreeOrder);

    // Recomputes the boxes of the active members of the dirty list and empties it. Inline, over
    // the client's own class: every box question asks it first, and mostly finds the list empty.
    template <class Client>
    void FlushDirty(Client& client) {
        if (m_dirty.Empty()) return;
        client.BeginRefreshes();
        while (!m_dirty.Empty()) {
            CollisionListLink* link = m_dirty.First();
            // A crowd's moved items lie apart: the next one comes in while this one is refreshed.
            if (CollisionListLink* next = m_dirty.Next(link)) client.Prefetch(next->item);
            CollisionList::Unlink(link);
            client.RefreshIfActive(link->item);
        }
    }
    // The collision phase: records the pairs of this pass, moves the pass on and dispatches them.
    void ProcessEvents(ICollisionClient& client);
    // The phase's first half alone (tests and the dispatch seam use it).
    void RecordPairs(ICollisionClient& client);
    // The same for a client of a final class, whose answers the search then calls directly (see
    // CollisionIndexGrid.h, which a caller of it includes).
    template <class Client>
    void RecordPairsWith(Client& client);
    void DispatchPairs(ICollisionClient& client);
    // The same for a client of a final class, whose answers the dispatch then calls directly: a
    // crowd dispatches thousands of pairs a frame, a few questions each.
    template <class Client>
    void DispatchPairsWith(Client& client);
    // One recorded pair: skipped unless they collide and both are active; then the response.
    template <class Client>
    void DispatchPair(Client& client, void* e, void* v);
    // Solid move-back, both events, and for solids one more move, undone if they still collide.
    template <class Client>
    void Respond(Client& client, void* e, void* v);

    // How the phase finds the pairs: one tree search per collider, or the tree's entries laid out
    // once in a grid of cells that every collider looks into. Both record the same pairs in the
    // same order (colliders in list order, each one's others in the order a search of the tree
    // meets them); the automatic choice takes the grid when the colliders are many against the
    // entries of the tree.
    enum class PairFinder { Automatic, TreeSearches, Grid };
    void SetPairFinder(PairFinder finder) { m_finder = finder; }

    int32_t Pass() const { return m_pass; }
    int PairCount() const { return m_pairCount; }
    const CollisionPair& PairAt(int i) const { return m_pairs[i]; }

private:
    struct EntryGrid;
    struct GridScratch;

    // The grid holds the entries as they stand now.
    bool GridIsCurrent() const;
    // SearchBox by one search of the tree; over the client's own class, whose box answer is then
    // called directly for each entry the search meets (see CollisionIndexGrid.h).
    template <class Client>
    void SearchTreeBox(Client& client, const RTreeRect& box, RTree::SearchCallback callback, void* context);
    // Inline: a crowd records thousands of pairs a pass, and the array mostly has room.
    void AddPair(void* e, void* v) {
        if (m_pairCount == m_pairCapacity) GrowPairs();
        m_pairs[m_pairCount++] = {e, v};
    }
    void GrowPairs();
    // Both fill the pair array from the collider list as it stands; the grid leaves the list as
    // it is and answers false (recording nothing, the marks as they were) when a box is not a
    // number, or, asked for a crowd only, when the colliders are not one. Once the grid answers
    // true the active colliders' marks hold their orders until RecordPairs gives them the pass.
    template <class Client>
    void SearchPairsWith(Client& client);
    template <class Client>
    bool GridPairsWith(Client& client, bool crowdOnly = false);
    // Colliders of one kind fewer than this are asked as the rest.
    static constexpr size_t kCrowd = 32;
    // A pass asked for a crowd only that found none: the passes until then ask no more (the
    // colliders of a level without a crowd were walked in each for nothing).
    static constexpr int32_t kCrowdRetryPasses = 32;
    int32_t m_crowdRetryPass = 0;
    template <class Client>
    bool FindCrowd(Client& client, GridScratch& g, size_t of, size_t one);
    // A collider's question in a pass that the grid answers, asked of the tree instead: the pairs
    // of collider (of the given order among `colliders`) recorded as the grid records them.
    template <class Client>
    void SearchColliderWith(Client& client, void* collider, const RTreeRect& box, int32_t order, int32_t colliders);
    // The pairs of the colliders outside a crowd that its questions met back put among those
    // recorded since pairsBefore, each collider's where its turn came (see GridPairsWith).
    void PutOutsidePairs(int pairsBefore);

    // A move that kept the tree's order (the entry where it was, its stored rectangle the same or
    // replaced in place) while the grid was current: the grid stays current, the entry's box read
    // at the next question. Too many such moves, or a grid made in another state, and the grid
    // goes out of date as before.
    void NotePatch(void* item, uint64_t changesBefore, uint64_t versionBefore);
    // A new tree, lent the items' slots.
    RTree* NewTree() const;
    // Move for a box that is not in the tree or has left its stored rectangle (or no tree yet).
    RTreeRect MoveOut(void* item, const RTreeRect& stored, bool wasInTree, const RTreeRect& rect,
                      const RTreeRect* previous, LiveSlot* slot);

    // The list of boxes as the moves gave them (see LiveSlot): each entry's stored rectangle and
    // item, and its box; the slot of each. The grid made of it takes the entries changed since
    // (each noted once) at its next question, and is made again only when entries came or went,
    // or a change does not fit its measure.
    struct LiveGrid;
    // A slot of this list holds its place (the list keeps its slots' places as it changes).
    bool LiveHolds(const LiveSlot* slot) const { return slot && slot->generation == m_liveGeneration; }
    // Inline: every move of a crowd's boxes notes its box.
    [[gnu::always_inline]] void NoteLiveBox(LiveSlot* slot, const RTreeRect& rect) {
        // Before the first question the boxes are not kept (an index without such questions moves
        // on at one test a move): they are read from the items then.
        if (!m_liveInUse) return;
        if (!LiveHolds(slot)) return BreakLive();
        const size_t at = size_t(slot->at);
        m_liveRects[at] = rect;
        if (m_liveNoting && !m_liveChanged[at]) {
            m_liveChanged[at] = 1;
            // Room for every entry from the layout on: no growth here.
            m_liveChangedList[m_liveChangedCount++] = int32_t(at);
            if (m_liveChangedCount * kLiveRefillShare > m_liveRow.size()) NoteManyLiveChanges();
        }
    }
    // Past a share of the entries changed, each is refitted: the changes are no longer noted.
    [[gnu::noinline]] void NoteManyLiveChanges();
    [[gnu::noinline]] void BreakLive() {
        ForgetLiveChanges();
        m_liveBroken = true;
    }
    // Changed entries beyond this share of them are not taken each: the cells are filled again.
    static constexpr size_t kLiveRefillShare = 16;
    // The grid's updates between layouts, which measure the entries again.
    static constexpr uint32_t kLiveMeasureEvery = 64;
    uint32_t m_liveRefits = 0;
    // The grid answers at once: laid out, nothing changed since.
    bool LiveGridReady() const { return m_liveNoting && m_liveChangedCount == 0; }
    // A move out of the stored rectangle, or an entry: the list takes its new stored rectangle.
    void NoteLiveEntry(void* item, LiveSlot* slot, const RTreeRect& stored, const RTreeRect& rect);
    void RemoveLive(void* item, LiveSlot* slot);
    // The changes noted dropped, the grid to be laid out again.
    void ForgetLiveChanges();
    // Emptied for a new tree: the slots given before hold nothing.
    void ClearLive();
    // The grid of the list as the entries stand now; false when none can be had (the list does
    // not hold every entry of the tree, or a box is not a number).
    template <class Client>
    bool LiveGridCurrent(Client& client);

    std::vector<RTreeBranch> m_liveRow;
    std::vector<RTreeRect> m_liveRects;
    std::vector<LiveSlot*> m_liveSlots;
    std::vector<uint8_t> m_liveChanged;
    std::vector<int32_t> m_liveChangedList;  // the first m_liveChangedCount
    size_t m_liveChangedCount = 0;
    uint32_t m_liveGeneration = 1;
    // A change came without its slot: the list no longer holds the entries as they are.
    bool m_liveBroken = false;
    // The grid holds the list as it was, but for the changes noted since (never while broken).
    bool m_liveLaidOut = false;
    // The boxes are noted as the moves give them (from the first question on).
    bool m_liveInUse = false;
    // The grid is laid out and the changes since are noted (else many changed, or none noted).
    bool m_liveNoting = false;
    LiveGrid* m_liveGrid = nullptr;

    RTree* m_tree = nullptr;
    RTree::LeafSlotOf m_slotOf = nullptr;

    CollisionList m_dirty;
    CollisionList m_colliders;
    int32_t m_pass = 0;
    CollisionPair* m_pairs = nullptr;
    int m_pairCount = 0;
    int m_pairCapacity = 0;
    PairFinder m_finder = PairFinder::Automatic;
    GridScratch* m_grid = nullptr;
    // Moves on with every Move, removal and new tree (with the tree's version: the entries' state).
    uint64_t m_changes = 0;
    // The changes count at which the grid is current and takes patches (see NotePatch).
    static constexpr uint64_t kNotPatchable = UINT64_MAX;
    uint64_t m_patchableAt = kNotPatchable;
    // Box questions since the entries last changed, and the state they were counted in; whether
    // they and those of the state before were enough for a grid.
    int m_questions = 0;
    bool m_earned = false, m_earnedBefore = false;
    // A grid for the questions costs about as much as a search of the tree for each of an eighth
    // of its entries. While the grids made have paid, one is earned by the questions of a state
    // numbering a thirty-second of the entries, or by the state before; once one answered fewer
    // than an eighth before it went out of date, only by an eighth, in the state itself.
    static constexpr int64_t kEagerShare = 32, kGridPaysShare = 8;
    bool QuestionsEarnGrid() const {
        return m_questions >= 8 &&
               int64_t(m_questions) * (m_gridsPay ? kEagerShare : kGridPaysShare) >= m_tree->Count();
    }
    bool m_gridsPay = true;
    // The grid in use was made for the questions (not by the pair search); the questions it has
    // answered, and its entries.
    bool m_gridForQuestions = false;
    int m_answeredByGrid = 0;
    size_t m_questionsGridEntries = 0;
    int64_t m_answeredByGrids = 0, m_entriesOfGrids = 0;
    static constexpr int64_t kRetryShare = 2, kLongestRetryWait = 64;
    int64_t m_searchedSinceDoubt = 0, m_retryWait = 1;
    uint64_t m_questionsChanges = 0, m_questionsVersion = 0;
    const RTree* m_questionsTree = nullptr;
    // RecordPairs' colliders kept for the next pass, room kept from pass to pass.
    std::vector<void*> m_kept;
};

template <class Client>
void CollisionIndex::DispatchPairsWith(Client& client) {
    // The instances of a few pairs ahead are asked for before they are read (a hint only).
    constexpr int kAhead = 8;
    for (int i = 0; i < m_pairCount && i < kAhead; ++i) {
        client.Prefetch(m_pairs[i].collider);
        client.Prefetch(m_pairs[i].other);
    }
    for (int i = 0; i < m_pairCount; ++i) {
        if (i + kAhead < m_pairCount) {
            client.Prefetch(m_pairs[i + kAhead].collider);
            client.Prefetch(m_pairs[i + kAhead].other);
        }
        // A lasting contact puts the other's links on the collider list.
        if (i + kAhead / 2 < m_pairCount) client.PrefetchLinks(m_pairs[i + kAhead / 2].other);
        DispatchPair(client, m_pairs[i].collider, m_pairs[i].other);
    }
}

template <class Client>
void CollisionIndex::DispatchPair(Client& client, void* e, void* v) {
    CollisionListLink* lasting = client.Meet(e, v);
    if (!lasting) return;
    // A lasting contact is found again in the next pass.
    if (lasting != ICollisionClient::NoLink()) m_colliders.PushFront(lasting);
    Respond(client, e, v);
}

template <class Client>
void CollisionIndex::Respond(Client& client, void* e, void* v) {
    if (client.EitherSolid(e, v)) {
        client.MoveBack(e);
        client.MoveBack(v);
    }
    client.PerformCollisionEvents(e, v);
    if (!client.EitherSolid(e, v)) return;
    client.StepAndMove(e);
    client.StepAndMove(v);
    if (client.Collides(e, v, true)) {
        client.MoveBack(e);
        client.MoveBack(v);
    }
}

// The one index of the game. Inline: every box refresh and every mark of a moved box asks for it.
inline CollisionIndex& Collision_Index() {
    static CollisionIndex index;
    return index;
}

struct CollisionPairKey {
    static uint32_t Hash(uint64_t k) { return uint32_t((k * 0x9E3779B97F4A7C15ull) >> 32) + 1u; }
    static bool Equal(uint64_t a, uint64_t b) { return a == b; }
};

// The set of object pairs that take part in collisions: key (higher index << 32 | lower index).
class CollisionPairSet {
public:
    static uint64_t Key(int32_t a, int32_t b) {
        uint32_t hi = uint32_t(a > b ? a : b), lo = uint32_t(a > b ? b : a);
        return uint64_t(hi) << 32 | lo;
    }
    void Add(int32_t a, int32_t b) {
        if (!Contains(a, b)) m_set.Insert(Key(a, b), 1);
    }
    bool Contains(int32_t a, int32_t b) const { return m_set.Find(Key(a, b)) != nullptr; }
    int Count() const { return int(m_set.Count()); }
    void Clear() { m_set.Init(64); }
    // Visits each pair as (higher, lower).
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const auto& e : m_set) visit(int32_t(e.k >> 32), int32_t(uint32_t(e.k)));
    }

private:
    CHashMap<uint64_t, uint8_t, CollisionPairKey> m_set{64};
};
