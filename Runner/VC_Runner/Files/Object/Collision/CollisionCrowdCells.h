// The entry grid's part for a crowd: the cells of every entry but the crowd's own (OthersCells),
// laid out anew or kept from the last pass, the build that lays them out in place of a ranked
// one, and a crowd's question of them.
#pragma once

#include "CollisionEntryGrid.h"

inline void CollisionIndex::EntryGrid::OthersCells::LayOut() {
    ofKindInColumns = false;
    if (!Reuse()) LayOutAnew();
    found.resize(list.size() * size_t(std::min(kMostCells, kMostRead)) + wide.size() + ofKindCount + 4);
}

inline auto CollisionIndex::EntryGrid::OthersCells::OfKindNear(float left, float right)
    -> std::pair<const CellEntry*, const CellEntry*> {
    if (!ofKindInColumns) PutOfKindInColumns();
    // Not above any left edge of an entry reaching `left` (a NaN, the first column, where
    // the width is infinite).
    const float from = Axis::Below(left - kindBack);
    const int32_t first = kindStarts[size_t(ax.Cell(from))], last = kindStarts[size_t(ax.Cell(right)) + 1];
    return {kindByColumn.data() + first, kindByColumn.data() + last};
}

inline void CollisionIndex::EntryGrid::OthersCells::PutOfKindInColumns() {
    const size_t columns = size_t(ax.cells);
    kindStarts.assign(columns + 1, 0);
    kindByColumn.resize(ofKindCount);
    kindColumns.resize(ofKindCount);
    const CellEntry* const of = ofKind.data();
    int32_t* const starts = kindStarts.data();
    int32_t* const columnOf = kindColumns.data();
    double widest = 0;
    for (size_t i = 0; i < ofKindCount; ++i) {
        widest = std::max(widest, double(-of[i].corners[2]) - double(of[i].corners[0]));
        columnOf[i] = ax.Cell(of[i].corners[0]);
        ++starts[size_t(columnOf[i]) + 1];
    }
    kindBack = Axis::Above(widest);
    for (size_t c = 0; c < columns; ++c) starts[c + 1] += starts[c];
    // Each column filled from its start on: starts[c] counts up to its end, which is
    // column c + 1's start, and they are then put back in place.
    CellEntry* const to = kindByColumn.data();
    for (size_t i = 0; i < ofKindCount; ++i) to[starts[columnOf[i]]++] = of[i];
    for (size_t c = columns; c > 0; --c) starts[c] = starts[c - 1];
    starts[0] = 0;
    ofKindInColumns = true;
}

inline bool CollisionIndex::EntryGrid::OthersCells::StillPlaced(size_t o, const CellEntry& k) {
    using namespace GridLanes;
    Placed& was = placed[o];
    if (std::memcmp(k.corners, was.corners, sizeof k.corners) == 0) return true;
    const Cells c = CellsOf(Mirrored(Load(k.corners)));
    const bool isWide = Covered(c) > kMostCells;
    if (isWide != was.wide || (!isWide && !SameCells(c, cellsOf[o]))) return false;
    std::memcpy(was.corners, k.corners, sizeof k.corners);
    return true;
}

inline bool CollisionIndex::EntryGrid::OthersCells::FindPlaced(size_t from) {
    const size_t n = list.size();
    int32_t* const to = moveTo.data();
    int bits = 1;
    while ((size_t(1) << bits) < 2 * (n - from)) ++bits;
    byItem.assign(size_t(1) << bits, {nullptr, 0});
    const size_t mask = byItem.size() - 1;
    const int shift = 64 - bits;
    for (size_t i = from; i < n; ++i) {
        if (!items[i]) return false;
        size_t at = LeafHash(reinterpret_cast<uintptr_t>(items[i]), shift);
        for (; byItem[at].first; at = (at + 1) & mask)
            if (byItem[at].first == items[i]) return false;  // an item entered twice
        byItem[at] = {items[i], int32_t(i)};
    }
    // Each entry found is marked taken: no two placed ones get the same.
    for (size_t o = from; o < n; ++o) {
        size_t at = LeafHash(reinterpret_cast<uintptr_t>(placed[o].item), shift);
        for (; byItem[at].first != placed[o].item || byItem[at].second < 0; at = (at + 1) & mask)
            if (!byItem[at].first) return false;
        to[o] = byItem[at].second;
        byItem[at].second = -1;
    }
    return true;
}

inline bool CollisionIndex::EntryGrid::OthersCells::Reuse() {
    const size_t n = list.size();
    if (n != placed.size() || n == 0) return false;
    const CellEntry* const of = list.data();
    size_t k = 0;
    for (; k < n && items[k] == placed[k].item; ++k)
        if (!StillPlaced(k, of[k])) return false;
    CellEntry* const placedAt = entries.data();
    int32_t* const ofEntry = entryOf.data();
    const size_t placedCount = entries.size();
    if (k == n) {
        for (size_t e = 0; e < placedCount; ++e) placedAt[e] = of[ofEntry[e]];
        for (size_t w = 0; w < wide.size(); ++w) wide[w] = of[wideOf[w]];
        return true;
    }
    moveTo.resize(n);
    int32_t* const to = moveTo.data();
    for (size_t o = 0; o < k; ++o) to[o] = int32_t(o);
    if (!FindPlaced(k)) return false;
    for (size_t o = k; o < n; ++o)
        if (!StillPlaced(o, of[to[o]])) return false;
    // In the list's order from now on.
    for (size_t e = 0; e < placedCount; ++e) placedAt[e] = of[ofEntry[e] = to[ofEntry[e]]];
    for (size_t w = 0; w < wide.size(); ++w) wide[w] = of[wideOf[w] = to[wideOf[w]]];
    placedMoved.resize(n);
    cellsMoved.resize(n);
    for (size_t o = 0; o < n; ++o) {
        placedMoved[size_t(to[o])] = placed[o];
        cellsMoved[size_t(to[o])] = cellsOf[o];
    }
    placed.swap(placedMoved);
    cellsOf.swap(cellsMoved);
    return true;
}

inline void CollisionIndex::EntryGrid::OthersCells::LayOutAnew() {
    using namespace GridLanes;
    wide.clear();
    wideOf.clear();
    // Measured as the grid's own cells are.
    Floats least = Make(INFINITY, INFINITY, INFINITY, INFINITY);
    Doubles sums = Pair(0, 0), most = Pair(0, 0);
    for (const auto& [of, count] : {std::pair{list.data(), list.size()}, std::pair{ofKind.data(), ofKindCount}})
        for (const CellEntry& k : std::span(of, count)) {
            const Floats c = Load(k.corners);
            const Doubles extent = Extent(c);
            least = Least(least, c);
            sums = Add(sums, extent);
            most = Greatest(most, extent);
        }
    const double n = double(std::max<size_t>(list.size() + ofKindCount, 1));
    double measured = n;
    if (const Doubles caps = OutlierCaps(sums, n); !AtMost(most, caps)) {
        Floats keptLeast, kindLeast;
        Doubles keptSums, kindSums;
        const size_t kept = MeasureKept(list.data(), list.size(), caps, keptLeast, keptSums) +
                            MeasureKept(ofKind.data(), ofKindCount, caps, kindLeast, kindSums);
        if (kept) {
            least = Least(keptLeast, kindLeast);
            sums = Add(keptSums, kindSums);
            measured = double(kept);
        }
    }
    const double width = First(sums) / measured, height = Second(sums) / measured;
    float bounds[4];
    Store(bounds, least);
    const int32_t mostCells = int32_t(std::min(2048.0, std::sqrt(2 * n) + 1));
    ax.Set(bounds[0], -bounds[2], std::max(width, 1e-3), mostCells);
    ay.Set(bounds[1], -bounds[3], std::max(height, 1e-3), mostCells);
    lanes.Set(ax, ay);
    const size_t cells = size_t(ax.cells) * size_t(ay.cells);
    counts.assign(cells + 1, 0);
    size_t placedCount = 0;
    const size_t columns = size_t(ax.cells);
    // Read through locals: the wide list's growth could otherwise be taken to move the
    // others' tables, read again for every entry.
    const size_t listed = list.size();
    const CellEntry* const of = list.data();
    cellsOf.resize(listed);
    placed.resize(listed);
    Cells* const cellsAt = cellsOf.data();
    Placed* const note = placed.data();
    void* const* const itemOf = items.data();
    int32_t* const countOf = counts.data();
    for (size_t i = 0; i < listed; ++i) {
        const Cells c = CellsOf(Mirrored(Load(of[i].corners)));
        const int64_t covered = Covered(c);
        const bool isWide = covered > kMostCells;
        note[i].item = itemOf[i];
        std::memcpy(note[i].corners, of[i].corners, sizeof note[i].corners);
        note[i].wide = isWide;
        // A wide one is in no cell: its rows are left empty.
        cellsAt[i] = isWide ? Cells{0, 1, 0, 0} : c;
        if (isWide) {
            wide.push_back(of[i]);
            wideOf.push_back(int32_t(i));
            continue;
        }
        for (int32_t y = c.y0; y <= c.y1; ++y)
            for (int32_t x = c.x0; x <= c.x1; ++x) ++countOf[size_t(y) * columns + size_t(x)];
        placedCount += size_t(covered);
    }
    starts.resize(cells + 1);
    RunningSums(countOf, starts.data(), cells + 1);
    entries.resize(placedCount);
    entryOf.resize(placedCount);
    // Each cell's end counted down to its start; counts are left zero.
    int32_t* const startOf = starts.data();
    CellEntry* const placedAt = entries.data();
    int32_t* const ofEntry = entryOf.data();
    for (size_t i = 0; i < listed; ++i) {
        const Cells c = cellsAt[i];
        for (int32_t y = c.y0; y <= c.y1; ++y)
            for (int32_t x = c.x0; x <= c.x1; ++x) {
                const size_t at = size_t(--startOf[size_t(y) * columns + size_t(x)]);
                placedAt[at] = of[i];
                ofEntry[at] = int32_t(i);
            }
    }
}

template <class Client>
inline bool CollisionIndex::EntryGrid::BuildOthers(const RTree& from, Client& client, int32_t pass, int32_t colliders,
                                                   RTreeRect* colliderRects, const uint8_t* leaveOut,
                                                   const void* leftOutKind, uint8_t* entriesOf, int32_t* entryOf,
                                                   bool& leftOutSplit) {
    tree = nullptr;
    count = 0;
    // The leaves first (see TakeLeaves), then their entries in one loop that holds everything
    // it reads and counts in registers.
    Reserve(size_t(std::max(from.Count(), 0)));
    const size_t total = TakeLeaves(from, client, false);
    const RTreeBranch* const row = branchRow.data();
    // The others gathered in copies (room for every entry), then taken into the list.
    size_t kept = 0;
    bool numbers = true, split = false;
    void** const itemOf = items.data();
    RTreeRect* const boxes = rects.data();
    int32_t* const markOf = marks.data();
    CellEntry* const others = copies.data();
    if (othersCells.items.size() < total) othersCells.items.resize(total);
    if (othersCells.ofKind.size() < total) othersCells.ofKind.resize(total);
    void** const otherItems = othersCells.items.data();
    CellEntry* const ofKind = othersCells.ofKind.data();
    size_t ofKindCount = 0;
    for (size_t at = 0; at < total; ++at) {
        itemOf[at] = row[at].ref;
        const int32_t i = int32_t(at), rank = RankOf(markOf[at], pass, colliders);
        const bool ofCollider = uint32_t(rank) < uint32_t(colliders);
        GridLanes::Floats c;
        const bool inside = PlacedBy(boxes[at], row[at].rect, c, numbers);
        // Each written, and kept or not without a branch on it (the crowd's lie among the
        // others as good as at random).
        CellEntry& entry = others[kept];
        GridLanes::Store(entry.corners, c);
        entry.index = inside ? i : -1 - i;
        entry.rank = rank;
        otherItems[kept] = row[at].ref;
        if (ofCollider) {
            colliderRects[rank] = boxes[at];
            const uint8_t held = entriesOf[rank] == kNoEntry && inside ? kOneInside : kOtherEntries;
            entriesOf[rank] = held;
            entryOf[rank] = i;
            const bool leftOut = leaveOut[rank];
            // Rare: a collider's box mostly lies inside its one entry.
            if (held == kOtherEntries) split |= leftOut;
            kept += !leftOut;
        } else if (leftOutKind && client.KindOf(row[at].ref) == leftOutKind) {
            ofKind[ofKindCount++] = entry;
        } else {
            ++kept;
        }
    }
    count = total;
    if (!numbers) return false;
    leftOutSplit = split;
    othersCells.list.assign(copies.begin(), copies.begin() + ptrdiff_t(kept));
    othersCells.ofKindCount = ofKindCount;
    othersCells.LayOut();
    return true;
}

template <bool everyRank, bool ofKindToo>
inline size_t CollisionIndex::EntryGrid::CollectOthersMeeting(const RTreeRect& box, int32_t after) {
    OthersCells& o = othersCells;
    int32_t* out = o.found.data();
    size_t n = 0;
    const GridLanes::Floats limits = GridLanes::Limits(box);
    int32_t signs = 0;
    auto consider = [&](const CellEntry& k) {
        size_t meets = Meets(k, limits);
        if constexpr (!everyRank) meets &= size_t(k.rank > after);
        out[n] = k.index;
        n += meets;
        signs |= k.index;
    };
    const Cells span = o.CellsOf(GridLanes::Load(&box.minX));
    const int64_t covered = OthersCells::Covered(span);
    // The layout read into locals first: the stores of what is found could otherwise be taken
    // to change it, and each row and entry would read it again.
    const CellEntry *wide = o.wide.data(), *wideEnd = wide + o.wide.size();
    if (covered > OthersCells::kMostRead) {
        for (const CellEntry *k = o.list.data(), *end = k + o.list.size(); k < end; ++k) consider(*k);
    } else {
        const int32_t* starts = o.starts.data();
        const CellEntry* entries = o.entries.data();
        const size_t columns = size_t(o.ax.cells);
        for (int32_t y = span.y0; y <= span.y1; ++y) {
            const size_t row = size_t(y) * columns;
            for (int32_t k = starts[row + size_t(span.x0)], end = starts[row + size_t(span.x1) + 1]; k < end; ++k)
                consider(entries[k]);
        }
        for (; wide < wideEnd; ++wide) consider(*wide);
    }
    if constexpr (ofKindToo) {
        const auto [near, nearEnd] = o.OfKindNear(box.minX, box.maxX);
        for (const CellEntry* k = near; k < nearEnd; ++k) consider(*k);
    }
    if (signs < 0) n = KeepBothMeeting(out, n, box);
    if (n > 1) SortFound(out, n);
    if (covered > 1 && n > 1) n = size_t(std::unique(out, out + n) - out);
    return n;
}
