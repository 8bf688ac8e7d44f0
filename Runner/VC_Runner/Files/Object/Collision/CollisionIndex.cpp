#include "CollisionIndexGrid.h"

#include "MemoryManager.h"

#include <algorithm>
#include <cmath>

void CollisionList::Clear() {
    while (!Empty()) Unlink(m_head.next);
}

void CollisionList::ClearKnown(CollisionListLink* const* links, size_t count) {
    if (count != size_t(m_count)) return Clear();
    for (size_t i = 0; i < count; ++i) {
        links[i]->next = links[i]->prev = nullptr;
        links[i]->list = nullptr;
    }
    m_head.next = m_head.prev = &m_head;
    m_count = 0;
}

RTree* CollisionIndex::NewTree() const {
    auto* tree = new RTree;
    if (m_slotOf) tree->UseLeafSlots(m_slotOf);
    return tree;
}

RTree& CollisionIndex::EnsureTree() {
    if (!m_tree) {
        m_tree = NewTree();
        ++m_changes;
    }
    return *m_tree;
}

void CollisionIndex::Reset() {
    delete m_tree;
    m_tree = NewTree();
    ++m_changes;
    ClearLive();
    m_dirty.Clear();
    m_colliders.Clear();
}

void CollisionIndex::DropTree() {
    delete m_tree;
    m_tree = nullptr;
    ++m_changes;
    ClearLive();
}

namespace {

bool Contains(const RTreeRect& outer, const RTreeRect& inner) { return RTreeRect_Contains(outer, inner); }

}  // namespace

namespace {

// The side a box stepped toward by d gets room for this many more such steps, at most this many
// margins: a jump across the room is not a speed.
constexpr float kStepsAhead = 16.0f;
constexpr float kMostMargins = 6.0f;

float RoomAhead(float d, float margin) { return d > 0 ? std::min(d * kStepsAhead, margin * kMostMargins) : 0.0f; }

}  // namespace

RTreeRect CollisionIndex::Enlarge(const RTreeRect& rect, const RTreeRect* left, const RTreeRect* previous) {
    // The larger side, at least a few pixels and at most a tile or two: enough that a steady
    // mover is entered again every few steps, small enough that tree searches stay tight (the
    // grid places the usual entry by its own box).
    float side = std::max(rect.maxX - rect.minX, rect.maxY - rect.minY);
    float margin = std::clamp(side, 8.0f, 64.0f);
    float right = 0, leftRoom = 0, down = 0, up = 0;
    if (left) {
        // The box keeps moving the way it went out: give that side three times the room.
        if (rect.maxX > left->maxX) right = 2 * margin;
        if (rect.minX < left->minX) leftRoom = 2 * margin;
        if (rect.maxY > left->maxY) down = 2 * margin;
        if (rect.minY < left->minY) up = 2 * margin;
    }
    if (previous) {
        // A fast mover leaves any fixed room within a step or two: it gets room for its speed.
        float dx = (rect.minX - previous->minX) + (rect.maxX - previous->maxX);
        float dy = (rect.minY - previous->minY) + (rect.maxY - previous->maxY);
        right = std::max(right, RoomAhead(dx * 0.5f, margin));
        leftRoom = std::max(leftRoom, RoomAhead(-dx * 0.5f, margin));
        down = std::max(down, RoomAhead(dy * 0.5f, margin));
        up = std::max(up, RoomAhead(-dy * 0.5f, margin));
    }
    RTreeRect fat{rect.minX - margin - leftRoom, rect.minY - margin - up, rect.maxX + margin + right,
                  rect.maxY + margin + down};
    // Boxes too far out for float arithmetic keep their own extent.
    if (!(fat.minX <= rect.minX && fat.minY <= rect.minY && fat.maxX >= rect.maxX && fat.maxY >= rect.maxY))
        return rect;
    return fat;
}

RTreeRect CollisionIndex::MoveOut(void* item, const RTreeRect& stored, bool wasInTree, const RTreeRect& rect,
                                  const RTreeRect* previous, LiveSlot* slot) {
    RTree& tree = EnsureTree();
    const uint64_t before = m_changes++;  // the box may have changed inside its stored rectangle
    const uint64_t version = tree.Version();
    if (wasInTree && Contains(stored, rect)) {
        if (before == m_patchableAt) NotePatch(item, before, version);
        NoteLiveBox(slot, rect);
        return stored;
    }
    RTreeRect fat = Enlarge(rect, wasInTree ? &stored : nullptr, previous);
    NoteLiveEntry(item, slot, fat, rect);
    // Most moves stay inside the cover of the entry's leaf: the entry changes where it is, and
    // the tree's order with it stays.
    if (wasInTree && tree.ReplaceInPlace(item, fat)) {
        if (before == m_patchableAt) NotePatch(item, before, version);
        return fat;
    }
    if (wasInTree) tree.RemoveAnywhere(stored, item);
    tree.Insert(fat, item);
    return fat;
}

bool CollisionIndex::Remove(void* item, const RTreeRect& rect, LiveSlot* slot) {
    ++m_changes;
    const bool removed = m_tree && m_tree->RemoveAnywhere(rect, item);
    if (removed) RemoveLive(item, slot);
    return removed;
}

void CollisionIndex::NoteLiveEntry(void* item, LiveSlot* slot, const RTreeRect& stored, const RTreeRect& rect) {
    if (!slot) return BreakLive();
    if (LiveHolds(slot)) {
        const size_t at = size_t(slot->at);
        m_liveRow[at].rect = stored;
        NoteLiveBox(slot, rect);
        return;
    }
    // A new entry: the grid is made again, as for a new entry of the tree.
    ForgetLiveChanges();
    slot->at = int32_t(m_liveRow.size());
    slot->generation = m_liveGeneration;
    m_liveRow.push_back({stored, item});
    m_liveRects.push_back(rect);
    m_liveSlots.push_back(slot);
    m_liveChanged.push_back(0);
    m_liveLaidOut = false;
}

void CollisionIndex::RemoveLive(void* item, LiveSlot* slot) {
    if (!LiveHolds(slot) || m_liveRow[size_t(slot->at)].ref != item) return BreakLive();
    ForgetLiveChanges();
    // The last entry takes its place.
    const size_t at = size_t(slot->at), last = m_liveRow.size() - 1;
    if (at != last) {
        m_liveRow[at] = m_liveRow[last];
        m_liveRects[at] = m_liveRects[last];
        m_liveSlots[at] = m_liveSlots[last];
        m_liveSlots[at]->at = int32_t(at);
    }
    m_liveRow.pop_back();
    m_liveRects.pop_back();
    m_liveSlots.pop_back();
    m_liveChanged.pop_back();
    slot->at = -1;
    slot->generation = 0;
    m_liveLaidOut = false;
}

void CollisionIndex::NoteManyLiveChanges() {
    for (size_t k = 0; k < m_liveChangedCount; ++k) m_liveChanged[size_t(m_liveChangedList[k])] = 0;
    m_liveChangedCount = 0;
    m_liveNoting = false;
}

void CollisionIndex::ForgetLiveChanges() {
    NoteManyLiveChanges();
    m_liveLaidOut = false;
}

void CollisionIndex::ClearLive() {
    ++m_liveGeneration;
    m_liveRow.clear();
    m_liveRects.clear();
    m_liveSlots.clear();
    m_liveChanged.clear();
    m_liveChangedCount = 0;
    m_liveBroken = false;
    m_liveLaidOut = m_liveInUse = m_liveNoting = false;
}

void CollisionIndex::NotePatch(void* item, uint64_t changesBefore, uint64_t versionBefore) {
    // A patchable state has a grid.
    EntryGrid& g = m_grid->grid;
    if (g.tree != m_tree || g.version != versionBefore || g.changes != changesBefore ||
        g.pending.size() >= EntryGrid::kMostPending) {
        m_patchableAt = kNotPatchable;
        return;
    }
    g.pending.push_back(item);
    g.changes = m_changes;
    g.version = m_tree->Version();
    m_patchableAt = m_changes;
}

void CollisionIndex::GrowPairs() {
    m_pairCapacity = m_pairCapacity ? m_pairCapacity * 2 : 64;
    m_pairs = static_cast<CollisionPair*>(
        MemoryManager_Realloc(m_pairs, sizeof(CollisionPair) * size_t(m_pairCapacity), __FILE__, __LINE__));
}

CollisionIndex::~CollisionIndex() {
    delete m_tree;
    delete m_grid;
    delete m_liveGrid;
    MemoryManager_Free(m_pairs);
}

void CollisionIndex::SearchBox(ICollisionClient& client, const RTreeRect& box, RTree::SearchCallback callback,
                               void* context) {
    SearchBoxWith(client, box, callback, context);
}

void CollisionIndex::RecordPairs(ICollisionClient& client) { RecordPairsWith(client); }

void CollisionIndex::DispatchPairs(ICollisionClient& client) { DispatchPairsWith(client); }

void CollisionIndex::ProcessEvents(ICollisionClient& client) {
    RecordPairs(client);
    DispatchPairs(client);
}
