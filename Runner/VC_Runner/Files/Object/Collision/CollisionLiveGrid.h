// The grid of the list of boxes the index's questions read between its builds (see LiveSlot),
// refitted as the boxes move.
#pragma once

#include "CollisionEntryGrid.h"
#include "CollisionGridLarge.h"

// The grid of the list of boxes (see LiveSlot), its entries indexed by their places in the list.
struct CollisionIndex::LiveGrid : EntryGrid {
    // The list laid out anew, its boxes and stored rectangles copied in.
    bool LayOut(const std::vector<RTreeBranch>& row, const std::vector<RTreeRect>& boxes) {
        tree = nullptr;
        large.clear();
        count = 0;
        pending.clear();
        moved.clear();
        const size_t n = row.size();
        Reserve(n);
        if (branchRow.size() < n) branchRow.resize(n);
        std::copy(row.begin(), row.end(), branchRow.begin());
        std::copy(boxes.begin(), boxes.end(), rects.begin());
        for (size_t i = 0; i < n; ++i) items[i] = row[i].ref;
        return Lay<false>(n, 0, 0, nullptr);
    }

    // Entry i's copy and cell as a layout now would have them, the copies in the cells left as
    // they are. False when the layout must be made again: the entry is or becomes one of the
    // large ones (grouped under covers), or is not a number.
    bool Refit(size_t i, const RTreeBranch& entryOf, const RTreeRect& rect) {
        using namespace GridLanes;
        Floats c;
        bool numbers = true;
        const bool inside = PlacedBy(rect, entryOf.rect, c, numbers);
        if (!numbers || size_t(cellOf[i]) + 1 >= counts.size()) return false;
        const Doubles extent = Extent(c);
        if (!AtMost(extent, Pair(limitX, limitY))) return false;
        // A question looks back by the widest and tallest: further, now that this one is.
        if (!AtMost(extent, Pair(back4[0], back4[1]))) {
            back4[0] = std::max(back4[0], Axis::Above(First(extent)));
            back4[1] = std::max(back4[1], Axis::Above(Second(extent)));
        }
        CellEntry& entry = copies[i];
        Store(entry.corners, c);
        entry.index = inside ? int32_t(i) : -1 - int32_t(i);
        rects[i] = rect;
        const Cells to = CellsOf(FirstTwice(c));
        cellOf[i] = to.y0 * ax.cells + to.x0;
        return true;
    }

    // Refit of every entry, false at the first that needs a new layout. In one loop over locals,
    // the usual entry inline (a box inside its stored rectangle, no wider or taller than a
    // question looks back, not one of the large ones): a crowd's every box comes through here
    // each frame.
    bool RefitEvery(const RTreeBranch* row, const RTreeRect* boxes) {
        using namespace GridLanes;
        const Doubles back = Pair(back4[0], back4[1]);
        const int32_t largeCell = int32_t(counts.size()) - 1, columns = ax.cells;
        const Axis x = ax, y = ay;
        const Lanes cellLanes = lanes;
        CellEntry* const copy = copies.data();
        int32_t* const cellOfEntry = cellOf.data();
        for (size_t i = 0, n = count; i < n; ++i) {
            const Floats c = Corners(boxes[i]);
            if (AtMost(Corners(row[i].rect), c) && AtMost(Extent(c), back) && cellOfEntry[i] != largeCell) {
                Store(copy[i].corners, c);
                copy[i].index = int32_t(i);
                const Cells to = CellsOf(x, y, cellLanes, FirstTwice(c));
                cellOfEntry[i] = to.y0 * columns + to.x0;
            } else if (!(cellOfEntry[i] == largeCell && PlacedAsBefore(i, row[i], boxes[i])) &&
                       !Refit(i, row[i], boxes[i])) {
                return false;
            }
        }
        return true;
    }
    // Entry i is placed as its copy says (a large one that stayed, a level's wall).
    bool PlacedAsBefore(size_t i, const RTreeBranch& entryOf, const RTreeRect& rect) const {
        GridLanes::Floats c;
        bool numbers = true;
        const bool inside = PlacedBy(rect, entryOf.rect, c, numbers);
        float corners[4];
        GridLanes::Store(corners, c);
        return numbers && (copies[i].index >= 0) == inside &&
               std::memcmp(corners, copies[i].corners, sizeof corners) == 0;
    }

    // Refit, and its copy in the cells replaced, moved to its new cell when it changed: the
    // entries between move by one (each cell's order is no answer's), and the cells' starts.
    bool Take(size_t i, const RTreeBranch& entryOf, const RTreeRect& rect) {
        const int32_t from = cellOf[i];
        if (!Refit(i, entryOf, rect)) return false;
        const int32_t to = cellOf[i];
        CellEntry* const e = cellEntries.data();
        int32_t* const start = cellStart.data();
        CellEntry* const at = CopyIn(e + start[from], e + start[from + 1], int32_t(i));
        if (!at) return false;
        size_t p = size_t(at - e);
        if (from < to) {
            const size_t last = size_t(start[to] - 1);
            std::memmove(e + p, e + p + 1, (last - p) * sizeof(CellEntry));
            p = last;
            for (int32_t c = from + 1; c <= to; ++c) --start[c];
        } else if (to < from) {
            const size_t first = size_t(start[to + 1]);
            std::memmove(e + first + 1, e + first, (p - first) * sizeof(CellEntry));
            p = first;
            for (int32_t c = to + 1; c <= from; ++c) ++start[c];
        }
        e[p] = copies[i];
        return true;
    }

    // The cells filled again from the copies, by the cells Refit gave them: the measure and the
    // large ones as they were.
    void Refill() {
        const int32_t* const cellOfEntry = cellOf.data();
        int32_t* const counted = counts.data();
        for (size_t i = 0; i < count; ++i) ++counted[cellOfEntry[i]];
        placedEntries = size_t(RunningSums(counted, cellStart.data(), counts.size()));
        int32_t* const starts = cellStart.data();
        const CellEntry* const copy = copies.data();
        CellEntry* const placed = cellEntries.data();
        for (size_t i = count; i-- > 0;) placed[--starts[cellOfEntry[i]]] = copy[i];
    }
};

// Out of line: a crowd's questions mostly find the grid ready.
template <class Client>
[[gnu::noinline]] bool CollisionIndex::LiveGridCurrent(Client& client) {
    if (m_liveBroken || !m_tree || m_liveRow.size() != size_t(std::max(m_tree->Count(), 0))) return false;
    if (!m_liveGrid) m_liveGrid = new LiveGrid;
    LiveGrid& g = *m_liveGrid;
    if (!m_liveInUse) {
        // The boxes as the items give them now, noted from here on.
        for (size_t i = 0; i < m_liveRow.size(); ++i) m_liveRects[i] = client.Rect(m_liveRow[i].ref);
        m_liveInUse = true;
        ForgetLiveChanges();
    }
    // A few changed entries are taken each into the cells; more, and the cells are filled
    // again; either way the measure is kept while it suits the changes, and is taken again now
    // and then (the entries may have spread since).
    bool fits = m_liveLaidOut && ++m_liveRefits % kLiveMeasureEvery != 0;
    if (fits && !m_liveNoting) {
        fits = g.RefitEvery(m_liveRow.data(), m_liveRects.data());
        if (fits) g.Refill();
    } else {
        for (size_t k = 0; k < m_liveChangedCount; ++k) {
            const size_t i = size_t(m_liveChangedList[k]);
            m_liveChanged[i] = 0;
            fits = fits && g.Take(i, m_liveRow[i], m_liveRects[i]);
        }
    }
    m_liveChangedCount = 0;
    m_liveLaidOut = fits || g.LayOut(m_liveRow, m_liveRects);
    m_liveNoting = m_liveLaidOut;
    if (m_liveChangedList.size() < m_liveRow.size()) m_liveChangedList.resize(m_liveRow.size());
    return m_liveLaidOut;
}
