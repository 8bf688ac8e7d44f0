// The entry grid's part for moves: the moved items' entries patched into the cells, found by
// their leaves, until too many moves make the grid be made again.
#pragma once

#include "CollisionEntryGrid.h"

// Brings the grid up to date with items whose boxes changed, without laying it out again. Each
// pending item is traced through its tree leaf to its entry number and its box read anew; its copy
// is then overwritten where it lies, or blanked and added to the moved list. A failure can leave
// some items patched and others not, so the whole grid is given up.
template <class Client>
inline bool CollisionIndex::EntryGrid::ApplyPending(const RTree& from, Client& client) {
    if (leafTable.empty()) MakeLeafTable();
    for (void* item : pending)
        if (!Patch(from, client, item)) return GiveUp();
    pending.clear();
    return true;
}

// Linear probing in a table at most half full, so a probe always reaches a free slot (key 0). Five
// leaves give 16 slots and a shift of 60.
inline void CollisionIndex::EntryGrid::MakeLeafTable() {
    int bits = 1;
    while ((size_t(1) << bits) < 2 * leaves.size()) ++bits;
    leafShift = 64 - bits;
    leafTable.assign(size_t(1) << bits, {0, 0});
    const size_t mask = leafTable.size() - 1;
    for (const auto& leaf : leaves) {
        size_t at = LeafHash(leaf.first, leafShift);
        while (leafTable[at].first) at = (at + 1) & mask;
        leafTable[at] = leaf;
    }
}

inline int32_t CollisionIndex::EntryGrid::LeafFirst(uintptr_t key) const {
    const size_t mask = leafTable.size() - 1;
    for (size_t at = LeafHash(key, leafShift);; at = (at + 1) & mask) {
        if (leafTable[at].first == key) return leafTable[at].second;
        if (!leafTable[at].first) return -1;
    }
}

inline bool CollisionIndex::EntryGrid::GiveUp() {
    pending.clear();
    tree = nullptr;
    return false;
}

template <class Client>
inline bool CollisionIndex::EntryGrid::Patch(const RTree& from, Client& client, void* item) {
    using namespace GridLanes;
    const RTreeNode* leaf = from.LeafHolding(item);
    if (!leaf) return false;
    int slot = 0;
    while (slot < leaf->count && leaf->branch[slot].ref != item) ++slot;
    if (slot == leaf->count) return false;
    const int32_t first = LeafFirst(reinterpret_cast<uintptr_t>(leaf->branch));
    if (first < 0) return false;
    const int32_t i = first + slot;
    if (size_t(i) >= count || items[size_t(i)] != item) return false;
    // As Build takes an entry.
    const RTreeRect rect = client.Rect(item);
    const RTreeRect& stored = leaf->branch[slot].rect;
    rects[size_t(i)] = rect;
    Floats c = Corners(rect), s = Corners(stored);
    // With the maxima negated, one comparison tests containment: stored 0..10 around box 2..8
    // gives 0 <= 2 and -10 <= -8. A NaN fails it, leaving the stored rectangle to stand in.
    const bool inside = AtMost(s, c);
    if (!inside) {
        if (!RTreeRect_IsNumber(stored)) return false;
        c = s;
    }
    CellEntry entry = copies[size_t(i)];
    Store(entry.corners, c);
    // The sign tells which rectangle the corners came from; the -1 keeps entry 0 distinct.
    entry.index = inside ? i : -1 - i;
    copies[size_t(i)] = entry;
    const int32_t cell = cellOf[size_t(i)];
    if (cell == kMovedCell) {
        CellEntry* k = CopyIn(moved.data(), moved.data() + moved.size(), i);
        if (!k) return false;
        *k = entry;
        return true;
    }
    CellEntry* old;
    if (size_t(cell) + 1 == counts.size()) {
        // A large entry never stays in place, since its group's cover is not refitted here.
        old = CopyIn(large.data(), large.data() + large.size(), i);
    } else {
        CellEntry* cellFirst = cellEntries.data() + cellStart[size_t(cell)];
        CellEntry* cellEnd = cellEntries.data() + cellStart[size_t(cell) + 1];
        old = CopyIn(cellFirst, cellEnd, i);
        // Still of its cell, within the cells' sizes and the questions' look back: in place.
        const Doubles extent = Extent(c);
        const Cells at = CellsOf(FirstTwice(c));
        if (old && AtMost(extent, Pair(limitX, limitY)) && AtMost(extent, Pair(back4[0], back4[1])) &&
            at.y0 * ax.cells + at.x0 == cell) {
            *old = entry;
            return true;
        }
    }
    if (!old || moved.size() >= kMostMoved) return false;
    // NaN corners fail every AtMost, so the old copy matches nothing while its neighbours keep
    // their positions.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Store(old->corners, Make(kNaN, kNaN, kNaN, kNaN));
    moved.push_back(entry);
    cellOf[size_t(i)] = kMovedCell;
    return true;
}
