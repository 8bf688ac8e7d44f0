// The pair search's grid of the tree's entries (see CollisionIndexGrid.h, which the index and the
// game's client include): its cells and axes, its build from the tree, and its questions. The
// crowd's cells, the large entries' covers and the patches of moves are defined in headers of
// their own, each including this one; CollisionIndexGrid.h gathers them.
#pragma once

#include "CollisionGridLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

// The tree's entries laid out in a uniform grid, each with its current box as the client gave it
// when the grid was made. An entry meets a box when its stored rectangle and its current box both
// do; for the usual entry, whose current box lies inside its stored rectangle, that is its current
// box meeting it, and the entry is placed by its current box alone. The others are placed by their
// stored rectangle and put to both tests. Each entry sits once, in the cell of its placed
// rectangle's top left corner, so a box looks back by the widest and tallest entry; the few much
// larger than a cell wait in a list of their own that every question reads. Kept between uses so
// that a steady game allocates nothing.
struct CollisionIndex::EntryGrid {
    struct CellEntry {
        // The placed rectangle as (minX, minY, -maxX, -maxY): it meets a box when these are at
        // most the box's (maxX, maxY, -minX, -minY), four tests of one kind (see Meets).
        float corners[4];
        int32_t index;  // in tree order; -1 - index for an entry put to both tests
        // Its collider order for the pair search: -1 when handled before the pass (its mark is
        // the pass), INT32_MAX when not a collider.
        int32_t rank;
    };
    // A collider's pass mark while the pair search's grid is made: its order, from this up.
    static constexpr int32_t kOrderMark = INT32_MIN;
    // Columns across the average box (see Build); 2 and 8 measured a little worse in a crowd.
    static constexpr int32_t kColumnsPerBox = 4;
    // Large entries a question passes over at once when their cover does not meet its box.
    static constexpr size_t kLargeGroup = 4;
    // An entry this many times the average box is left out of the grid's measures (see Build).
    static constexpr double kOutlier = 16;
    // Moves the grid takes as patches before it is made again (see ApplyPending), and entries
    // patched out of their cells, which every question reads.
    static constexpr size_t kMostPending = 64;
    static constexpr size_t kMostMoved = 16;
    // cellOf of an entry in the moved list.
    static constexpr int32_t kMovedCell = -1;
    // One axis of the grid: cells of equal width from lo, the outermost ones reaching to infinity.
    struct Axis {
        float lo = 0, perCell = 0;
        int32_t cells = 1;
        float last = 0;  // cells - 1, as the cell test wants it
        void Set(double from, double to, double cellWidth, int32_t most) {
            double n = std::floor((to - from) / cellWidth);
            cells = n >= 2 && to - from < 1e30 ? int32_t(std::min(n, double(most))) : 1;
            lo = cells > 1 ? float(from) : 0.0f;
            perCell = cells > 1 ? float(cells / (to - from)) : 0.0f;
            last = float(cells - 1);
        }
        // Rounding keeps the order of the values, so a box's cells stay a closed range. A NaN
        // (see Below) goes to the first cell. Clamped without a branch: a crowd's boxes fall on
        // either side of a cell's edge at random.
        int32_t Cell(float v) const {
            float t = (v - lo) * perCell;
            return int32_t(std::min(last, t > 0.0f ? t : 0.0f));
        }
        double Width() const { return cells > 1 ? 1.0 / double(perCell) : INFINITY; }
        // Close enough to the best axis to keep: about as many cells, and both ends within a
        // cell of its own.
        bool Suits(const Axis& best) const {
            if (cells == 1 || best.cells == 1) return cells == best.cells;
            int32_t slack = std::max(1, best.cells / 8);
            double width = Width(), end = double(lo) + cells * width, bestEnd = double(best.lo) + best.cells * best.Width();
            return std::abs(cells - best.cells) <= slack && std::abs(double(lo) - double(best.lo)) <= width &&
                   std::abs(end - bestEnd) <= width;
        }
        // A float not above what it was rounded from (the float below it), without a branch. Zero
        // and minus infinity give a NaN, which Cell takes for the first cell.
        static float Below(float f) {
            int32_t bits = std::bit_cast<int32_t>(f);
            return std::bit_cast<float>(bits - ((bits >> 31) | 1));
        }
        // A float not below d.
        static float Above(double d) {
            float f = float(d);
            return double(f) < d ? std::nextafter(f, INFINITY) : f;
        }
    };
    // Two axes as four lanes, (x, y, x, y), for CellsOf.
    struct Lanes {
        alignas(16) float lo[4] = {}, per[4] = {}, last[4] = {};
        void Set(const Axis& x, const Axis& y) {
            for (int lane = 0; lane < 4; ++lane) {
                const Axis& a = lane % 2 ? y : x;
                lo[lane] = a.lo;
                per[lane] = a.perCell;
                last[lane] = a.last;
            }
        }
    };

    size_t count = 0;                    // entries, in tree order
    std::vector<void*> items;            // of each entry (room kept for more, as below)
    std::vector<RTreeRect> rects;        // the current box of each entry
    std::vector<int32_t> marks;          // the pass mark of each entry while the grid is made
    std::vector<CellEntry> copies;       // of each entry, in tree order
    // Of each entry; the large ones in a last cell that no question reads (so that every entry
    // takes the same path).
    std::vector<int32_t> cellOf;
    std::vector<int32_t> counts;         // entries of each cell while the grid is made, else zero
    std::vector<int32_t> cellStart;      // entries of cell i: cellEntries[cellStart[i] .. cellStart[i + 1])
    std::vector<CellEntry> cellEntries;  // in tree order within each cell; copies, read in a row
    size_t placedEntries = 0;            // of cellEntries; the rest is room for a question's reads
    // Entries a question reads past the end of a row's run (see CollectMeeting).
    static constexpr size_t kRunSlack = 2;
    // Near ones together in groups (see GroupLarge): a question puts what it finds in tree order.
    std::vector<CellEntry> large;
    struct Cover {
        float corners[4];  // the least of each lane of its group's corners
    };
    std::vector<Cover> largeCovers;      // of each group of kLargeGroup large entries
    std::vector<Cover> largeOuterCovers;  // of each kLargeGroup groups' covers
    std::vector<uint64_t> largeOrder;    // the groups' order, kept for a build that finds the same (see GroupLarge)
    std::vector<CellEntry> largeSorted;
    std::vector<int32_t> found;          // one question's entries, room for them all
    // Since the grid was made: the items moved (in the tree's order as it was), and the entries
    // taken out of their cells, their copies there never meeting a box again.
    std::vector<void*> pending;
    std::vector<CellEntry> moved;
    // The address of each leaf's branches and its first entry, in tree order, as Build met them;
    // and the same in a table by address (empty slots zero), made at the first patch (see LeafFirst).
    std::vector<std::pair<uintptr_t, int32_t>> leaves;
    std::vector<std::pair<uintptr_t, int32_t>> leafTable;
    // The leaves' branches in tree order, as Build copies them (see Build).
    std::vector<RTreeBranch> branchRow;
    // Entries whose instances Build asks for together, ahead of reading them.
    static constexpr size_t kReadRun = 32;
    int leafShift = 64;
    Axis ax, ay;
    Lanes lanes;
    bool hasAxes = false;                    // set by a first Build
    double limitX = INFINITY, limitY = INFINITY;  // the largest entry a cell takes
    // How far a question looks back: not below the widest and tallest placed entry in a cell,
    // then two zeros (see SpanOf).
    alignas(16) float back4[4] = {};
    // The state the grid was made in (see GridIsCurrent).
    const RTree* tree = nullptr;
    uint64_t version = 0, changes = 0;

    // Within an eighth.
    static bool Near(double a, double b) { return std::abs(a - b) <= std::abs(b) / 8 || a == b; }
    void* Item(size_t i) const { return items[i]; }
    void SetAxes(const Axis& x, const Axis& y) {
        ax = x;
        ay = y;
        lanes.Set(ax, ay);
    }
    struct Cells {
        int32_t x0, y0, x1, y1;
    };
    // Axis::Cell of (x0, y0, x1, y1) by axes x and y (as lanes), the four at once.
    static Cells CellsOf(const Axis& x, const Axis& y, const Lanes& lanes, GridLanes::Floats v) {
#if defined(__SSE2__)
        (void)x, (void)y;
        __m128 t = _mm_mul_ps(_mm_sub_ps(v.v, _mm_load_ps(lanes.lo)), _mm_load_ps(lanes.per));
        // A NaN goes to the first cell, as in Axis::Cell.
        t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_load_ps(lanes.last));
        Cells c;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&c), _mm_cvttps_epi32(t));
        return c;
#else
        (void)lanes;
        return {x.Cell(v.v[0]), y.Cell(v.v[1]), x.Cell(v.v[2]), y.Cell(v.v[3])};
#endif
    }
    Cells CellsOf(GridLanes::Floats v) const { return CellsOf(ax, ay, lanes, v); }
    // The cells a question about box reads: from the first that can hold the top left corner of
    // an entry reaching box's, to box's bottom right.
    Cells SpanOf(const RTreeRect& box) const {
#if defined(__SSE2__)
        // Axis::Below of the first two lanes.
        __m128i bits = _mm_castps_si128(_mm_sub_ps(_mm_loadu_ps(&box.minX), _mm_load_ps(back4)));
        __m128i step = _mm_or_si128(_mm_srai_epi32(bits, 31), _mm_set1_epi32(1));
        bits = _mm_sub_epi32(bits, _mm_and_si128(step, _mm_setr_epi32(-1, -1, 0, 0)));
        return CellsOf({_mm_castsi128_ps(bits)});
#else
        return CellsOf(GridLanes::Make(Axis::Below(box.minX - back4[0]), Axis::Below(box.minY - back4[1]), box.maxX,
                                       box.maxY));
#endif
    }
    // 1 when the entry meets the box whose limits (GridLanes::Limits) are given, else 0.
    // Negation is exact, so this is the four comparisons of RTreeRect_Overlaps (for numbers).
    static size_t Meets(const CellEntry& k, GridLanes::Floats limits) {
        return GridLanes::CountAtMost(GridLanes::Load(k.corners), limits);
    }

    // Room for n entries; the found have room past them from the first grid on, even of none
    // (a question writes its candidates whether or not they are kept).
    void Reserve(size_t n) {
        if (items.size() >= n && !found.empty()) return;
        items.resize(n);
        rects.resize(n);
        marks.resize(n);
        copies.resize(n);
        cellOf.resize(n);
        // The copies taken out of their cells are read with the rest, and SortFound writes four.
        found.resize(n + kMostMoved);
    }
    // What a build measures of the entries as it takes them.
    struct Measures {
        GridLanes::Floats least = GridLanes::Make(INFINITY, INFINITY, INFINITY, INFINITY);  // of the corners
        GridLanes::Doubles sums = GridLanes::Pair(0, 0);   // of the widths and heights
        GridLanes::Doubles reach = GridLanes::Pair(0, 0);  // the widest and tallest in a cell
        GridLanes::Doubles most = GridLanes::Pair(0, 0);   // the widest and tallest of all
        bool numbers = true;  // each stored rectangle put to the test was a number
    };
    // An entry's cell by the corners of its placed rectangle, counted, or the large list; the
    // widest and tallest in a cell measured.
    void Place(size_t i, GridLanes::Floats corners, GridLanes::Doubles extent, GridLanes::Doubles limits,
               GridLanes::Doubles& reach) {
        if (!GridLanes::AtMost(extent, limits)) {
            large.push_back(copies[i]);
            cellOf[i] = int32_t(counts.size() - 1);
            ++counts.back();
            return;
        }
        reach = GridLanes::Greatest(reach, extent);
        Cells at = CellsOf(GridLanes::FirstTwice(corners));
        int32_t c = at.y0 * ax.cells + at.x0;
        cellOf[i] = c;
        ++counts[size_t(c)];
    }

    // sums[c] = counts[0] + ... + counts[c], counts left zero; returns the whole sum. Four cells
    // a step: a crowd has a few cells an entry.
    static int32_t RunningSums(int32_t* counts, int32_t* sums, size_t cells) {
        size_t c = 0;
        int32_t sum = 0;
#if defined(__SSE2__)
        __m128i carry = _mm_setzero_si128();
        for (; c + 4 <= cells; c += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(counts + c);
            __m128i x = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_setzero_si128());
            x = _mm_add_epi32(x, _mm_slli_si128(x, 4));
            x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
            x = _mm_add_epi32(x, carry);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + c), x);
            carry = _mm_shuffle_epi32(x, 0xFF);
        }
        sum = _mm_cvtsi128_si32(carry);
#endif
        for (; c < cells; ++c) {
            sum += counts[c];
            sums[c] = sum;
            counts[c] = 0;
        }
        return sum;
    }

    // The least corners, the sums of the widths and heights and the number of the entries whose
    // extents are within caps, taken in their order. Out of line, and each entry added whether
    // kept or not (as nothing): a level's few outliers made it wait on a branch, and the build's
    // own registers made it keep its sums in memory.
    [[gnu::noinline]] static size_t MeasureKept(const CellEntry* copy, size_t count, GridLanes::Doubles caps,
                                                GridLanes::Floats& least, GridLanes::Doubles& sums) {
        using namespace GridLanes;
        Floats keptLeast = Make(INFINITY, INFINITY, INFINITY, INFINITY);
        Doubles keptSums = Pair(0, 0);
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            const Floats c = Load(copy[i].corners);
            const Doubles extent = Extent(c);
            const bool within = AtMost(extent, caps);
            keptLeast = Least(keptLeast, OrInfinity(c, within));
            keptSums = Add(keptSums, OrZero(extent, within));
            kept += within;
        }
        least = keptLeast;
        sums = keptSums;
        return kept;
    }

    // The extents beyond which an entry is left out of the measures of n entries whose widths and
    // heights sum to sums.
    static GridLanes::Doubles OutlierCaps(GridLanes::Doubles sums, double n) {
        auto cap = [n](double sum) {
            double c = kOutlier * sum / n;
            return std::isfinite(c) ? c : std::numeric_limits<double>::max();
        };
        return GridLanes::Pair(cap(GridLanes::First(sums)), cap(GridLanes::Second(sums)));
    }

    // An entry's rank from its pass mark while the pair search's grid is made: -1 when handled
    // before the pass, its order when one of the first `colliders`, else INT32_MAX.
    static int32_t RankOf(int32_t mark, int32_t pass, int32_t colliders) {
        const uint32_t order = uint32_t(mark) - uint32_t(kOrderMark);
        return mark == pass ? -1 : order < uint32_t(colliders) ? int32_t(order) : INT32_MAX;
    }
    // The corners an entry is placed by: its box's when its stored rectangle contains it, else the
    // stored rectangle's (put to both tests). The containment is false for a box that is not a
    // number, or in one; so only the others' stored rectangles are checked for numbers.
    [[gnu::always_inline]] static bool PlacedBy(const RTreeRect& rect, const RTreeRect& stored, GridLanes::Floats& c,
                                                bool& numbers) {
        using namespace GridLanes;
        c = Corners(rect);
        const Floats s = Corners(stored);
        const bool inside = AtMost(s, c);
        if (!inside) {
            numbers = numbers & RTreeRect_IsNumber(stored);
            c = s;
        }
        return inside;
    }

    // False (and no grid) when a stored rectangle is not a number. When `ranked`, the first
    // `colliders` orders are read from the pass marks (kOrderMark + order) and the current box of
    // each collider the tree holds goes to colliderRects[order] (the others' are left as they
    // are); else the ranks are left out, for questions that ask none.
    // The tree's leaves first, their branches copied in a row (branchRow) in tree order, then
    // their instances read a run at a time; their number. A crowd's leaves hold three entries or
    // so each, and a call per leaf, its state taken up anew, cost about as much as its entries.
    // noteLeaves: each leaf's address and first entry go to leaves, for the patches.
    template <class Client>
    size_t TakeLeaves(const RTree& from, Client& client, bool noteLeaves) {
        size_t total = 0;
        // In line in the walk's loop over a leaf's parent: a crowd's leaves hold a few entries each.
        from.ForEachLeaf([&](const RTreeBranch* branches, int n) __attribute__((always_inline)) {
            if (noteLeaves) leaves.push_back({reinterpret_cast<uintptr_t>(branches), int32_t(total)});
            if (branchRow.size() < total + size_t(n)) branchRow.resize(std::max(total + size_t(n), 2 * branchRow.size()));
            RTreeBranch* to = branchRow.data() + total;
            for (int k = 0; k < n; ++k) to[k] = branches[k];
            total += size_t(n);
        });
        if (items.size() < total) Reserve(total);
        const RTreeBranch* const row = branchRow.data();
        for (size_t at = 0; at < total; at += kReadRun)
            client.ReadEntries(row + at, int(std::min(kReadRun, total - at)), rects.data() + at, marks.data() + at);
        return total;
    }
    template <bool ranked, class Client>
    bool Build(const RTree& from, Client& client, int32_t pass, int32_t colliders,
               RTreeRect* colliderRects) {
        tree = nullptr;
        large.clear();
        count = 0;
        pending.clear();
        moved.clear();
        leaves.clear();
        leafTable.clear();
        Reserve(size_t(std::max(from.Count(), 0)));
        return Lay<ranked>(TakeLeaves(from, client, true), pass, colliders, colliderRects);
    }
    // Build's laying out of the first `total` of branchRow (stored rectangle and item, in the
    // order they get their indices) with their current boxes in rects.
    template <bool ranked>
    bool Lay(size_t total, int32_t pass, int32_t colliders, RTreeRect* colliderRects) {
        // The grid's axes from before place the entries in the pass that measures them, and the
        // measures then tell whether those axes still suit the entries (a second pass if not):
        // any axes give the same answers, only slower when they fit badly.
        using namespace GridLanes;
        // The entries then taken in one loop that holds its measures in registers.
        const RTreeBranch* const row = branchRow.data();
        Measures m;
        const bool placing = hasAxes;
        {
            const Doubles limits = Pair(limitX, limitY);
            void** const itemOf = items.data();
            const RTreeRect* const boxes = rects.data();
            const int32_t* const markOf = marks.data();
            CellEntry* const copyOf = copies.data();
            for (size_t k = 0; k < total; ++k) {
                itemOf[k] = row[k].ref;
                const RTreeRect& rect = boxes[k];
                const int32_t i = int32_t(k);
                int32_t rank = INT32_MAX;
                if constexpr (ranked) {
                    rank = RankOf(markOf[k], pass, colliders);
                    if (uint32_t(rank) < uint32_t(colliders)) colliderRects[rank] = rect;
                }
                Floats c;
                const bool inside = PlacedBy(rect, row[k].rect, c, m.numbers);
                m.least = Least(m.least, c);
                Doubles extent = Extent(c);
                m.sums = Add(m.sums, extent);
                m.most = Greatest(m.most, extent);
                Store(copyOf[k].corners, c);
                copyOf[k].index = inside ? i : -1 - i;
                copyOf[k].rank = rank;
                if (placing) Place(k, c, extent, limits, m.reach);
            }
        }
        count = total;
        const Measures& measures = m;
        const bool numbers = measures.numbers;
        Doubles reach = measures.reach, sums = measures.sums;
        const Floats least = measures.least;
        if (!numbers) {
            std::fill(counts.begin(), counts.end(), 0);
            return false;
        }
        Axis bestX, bestY;
        float bounds[4];  // minX, minY, -maxX, -maxY
        Store(bounds, least);
        double sumW = First(sums), sumH = Second(sums);
        double measured = double(std::max<size_t>(count, 1));  // the entries the sums are of
        if (count) {
            // A few entries far larger than the rest (a region across the whole room) would make
            // the average box and the bounds theirs, and the cells as large: the grid is measured
            // by the others, and those go to the large list.
            const Doubles caps = OutlierCaps(sums, measured);
            if (!AtMost(measures.most, caps)) {
                Floats keptLeast;
                Doubles keptSums;
                const size_t kept = MeasureKept(copies.data(), count, caps, keptLeast, keptSums);
                if (kept) {
                    Store(bounds, keptLeast);
                    sumW = First(keptSums);
                    sumH = Second(keptSums);
                    measured = double(kept);
                }
            }
        }
        if (count) {
            // Rows about the average box, about one cell per entry at most: more of them are mostly
            // empty and cost a question a step each. A question reads the cells of a row as one run
            // of entries, so columns a fraction of the average box cost it nothing but the entries
            // it no longer reads.
            double n = double(count);
            int32_t most = int32_t(std::min(2048.0, std::sqrt(n) + 1));
            bestX.Set(bounds[0], -bounds[2], std::max(sumW / measured / kColumnsPerBox, 1e-3), kColumnsPerBox * most);
            bestY.Set(bounds[1], -bounds[3], std::max(sumH / measured, 1e-3), most);
        }
        // Entries up to twice the average (or a cell) sit in the cells; larger ones in the list.
        double bestLimitX = std::max(bestX.Width(), 2 * sumW / measured),
               bestLimitY = std::max(bestY.Width(), 2 * sumH / measured);
        if (!placing || !ax.Suits(bestX) || !ay.Suits(bestY) || !Near(limitX, bestLimitX) || !Near(limitY, bestLimitY)) {
            SetAxes(bestX, bestY);
            limitX = bestLimitX;
            limitY = bestLimitY;
            hasAxes = true;
            large.clear();
            reach = Pair(0, 0);
            counts.assign(size_t(ax.cells) * size_t(ay.cells) + 1, 0);
            for (size_t i = 0; i < count; ++i) {
                Floats c = Load(copies[i].corners);
                Place(i, c, Extent(c), Pair(limitX, limitY), reach);
            }
        }
        back4[0] = Axis::Above(First(reach));
        back4[1] = Axis::Above(Second(reach));
        // Each cell's count becomes its end, and the entries, taken from the last, count it down to
        // its start: tree order within the cell, without a second table of positions. The counts
        // are left zero for the next grid.
        cellStart.resize(counts.size());
        placedEntries = size_t(RunningSums(counts.data(), cellStart.data(), counts.size()));
        cellEntries.resize(placedEntries + kRunSlack);
        int32_t* starts = cellStart.data();
        const int32_t* cellOfEntry = cellOf.data();
        const CellEntry* copy = copies.data();
        CellEntry* placed = cellEntries.data();
        for (size_t i = count; i-- > 0;) placed[--starts[cellOfEntry[i]]] = copy[i];
        GroupLarge();
        return true;
    }

    // What a crowd's questions read: every entry but the crowd's own (the large ones whatever they
    // are), laid out anew for them, each in every cell it covers: the crowd's small boxes then
    // read a cell or two of the level's walls, which the cells sized by the crowd took for large
    // ones that every question put to its groups' tests. A question over several cells can meet
    // an entry in each, and keeps it once.
    struct OthersCells {
        // An entry covering more cells than this is read by every question instead.
        static constexpr int64_t kMostCells = 16;
        // A question over more cells than this reads the entries once each, in a row.
        static constexpr int64_t kMostRead = 8;
        Axis ax, ay;
        Lanes lanes;
        std::vector<CellEntry> list;     // the entries, each once
        // The item of each of the list's (room kept for every entry of the tree).
        std::vector<void*> items;
        // The crowd's kind's entries that are not colliders (a crowd's items taken out of play):
        // the crowd wants no pair with them, and only the questions of the colliders outside it
        // read them, those near each (see OfKindNear). Out of the cells, which then hold what
        // stays from pass to pass. The first ofKindCount of ofKind (room kept for every entry).
        std::vector<CellEntry> ofKind;
        size_t ofKindCount = 0;
        // By the column of their left edges, made at the first question of a pass that reads them:
        // column c's from kindStarts[c]; kindBack not below the widest one's width.
        bool ofKindInColumns = false;
        float kindBack = 0;
        std::vector<int32_t> kindStarts;
        std::vector<CellEntry> kindByColumn;
        std::vector<int32_t> kindColumns;  // scratch: the column of each
        std::vector<Cells> cellsOf;      // of each of the list's
        std::vector<CellEntry> wide;     // those every question reads
        std::vector<int32_t> counts;     // of each cell while they are laid out, else zero
        std::vector<int32_t> starts;     // entries of cell i: entries[starts[i] .. starts[i + 1])
        std::vector<CellEntry> entries;
        std::vector<int32_t> found;      // one question's, room for each entry of the cells read
        // What the cells were laid out for, by the list's order: the items, their corners and
        // whether they were wide; the list entry each cell entry and wide one copies. A level's
        // walls stand from pass to pass, and their cells with them: a list of the same items, each
        // in the cells it had (whatever its order, index and rank now), takes the cells as they
        // are, the entries copied in.
        struct Placed {
            void* item;
            float corners[4];
            bool wide;
        };
        std::vector<Placed> placed;
        std::vector<int32_t> entryOf, wideOf;
        // Scratch of a reuse: each placed one's entry in the new list; the new list's items by
        // address, for a list in another order.
        std::vector<int32_t> moveTo;
        std::vector<std::pair<void*, int32_t>> byItem;
        std::vector<Placed> placedMoved;
        std::vector<Cells> cellsMoved;
        Cells CellsOf(GridLanes::Floats v) const { return EntryGrid::CellsOf(ax, ay, lanes, v); }
        static int64_t Covered(const Cells& c) { return int64_t(c.x1 - c.x0 + 1) * int64_t(c.y1 - c.y0 + 1); }
        static bool SameCells(const Cells& a, const Cells& b) {
            return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
        }

        // The cells as the last layout left them when they still hold (see Reuse), else laid out.
        void LayOut();
        // The ofKind entries that can meet a box with these left and right edges: those whose left
        // edges lie in the columns from the widest one's width before `left` to `right`.
        std::pair<const CellEntry*, const CellEntry*> OfKindNear(float left, float right);
        void PutOfKindInColumns();

        // Whether the list's entry k of the placed one o still goes where o was placed: in the same
        // cells, or among the wide ones again. Its corners are o's from then on.
        bool StillPlaced(size_t o, const CellEntry& k);
        // The list's entry for each placed one from `from` on, into moveTo, found by address. False
        // unless each is one entry's.
        bool FindPlaced(size_t from);
        // The last layout for this list when it holds the same items, each still placed as it was
        // (see StillPlaced): the entries copied in from the list. The placed ones then take the
        // list's order. The items mostly come in the order they had, and are matched in place
        // while they do.
        bool Reuse();

        // Cells about the size of the entries' average (of those that are not far larger, and the
        // ofKind ones with them), as many as about twice the entries at most.
        void LayOutAnew();
    };
    OthersCells othersCells;
    // What the tree holds of a collider (see BuildOthers).
    static constexpr uint8_t kNoEntry = 0, kOneInside = 1, kOtherEntries = 2;
    // In place of a ranked Build when most colliders are a crowd (leaveOut marks theirs, by
    // order): the crowd's questions read only the others, and the few colliders outside it are
    // answered without a grid of every entry (see GridPairsWith), so the entries are taken as
    // Build takes them but only the others are laid out (othersCells). The items, marks and boxes
    // by tree order and the colliders' boxes are as Build leaves them; the grid is not current
    // after. What the tree holds of each collider goes to entriesOf (kNoEntry to start with): a
    // single entry placed by its box (kOneInside, its index in entryOf), or other entries;
    // leftOutSplit tells whether any of those left out has other entries. The entries of
    // leftOutKind (when not null) that are not colliders go to othersCells.ofKind. False when a
    // stored rectangle is not a number.
    template <class Client>
    bool BuildOthers(const RTree& from, Client& client, int32_t pass, int32_t colliders, RTreeRect* colliderRects,
                     const uint8_t* leaveOut, const void* leftOutKind, uint8_t* entriesOf, int32_t* entryOf,
                     bool& leftOutSplit);
    // CollectMeeting<true> for a question of the crowd: the same entries in tree order, in
    // othersCells.found. everyRank: whatever their ranks, `after` left aside (the crowd's questions
    // that meet back). ofKindToo: the crowd's kind's entries read too (a question of a collider
    // outside the crowd); else the others but those.
    template <bool everyRank = false, bool ofKindToo = false>
    [[gnu::always_inline]] inline size_t CollectOthersMeeting(const RTreeRect& box, int32_t after);

    // Bits 0..15 of v spread to the even bits.
    static uint64_t Spread(uint32_t v);
    // A level's walls, floors and regions are many of them large, and every question read them
    // all: they are put in the order of their centres' cells along a curve that keeps neighbours
    // close, and each group of kLargeGroup in that order gets its cover, each kLargeGroup groups
    // a cover of theirs. An entry that meets a box lies inside its group's cover, and that inside
    // its groups', which therefore meet the box too.
    // The order and covers hang on the corners and the axes alone: a level's walls stand still, and
    // a build that finds them as the last one grouped them takes that one's order and covers (the
    // entries' indices and ranks may have changed with the tree around them, so they are taken
    // anew).
    void GroupLarge();
    // By insertion while few entries are out of place, by std::sort once they are many.
    static void SortNearlySorted(std::vector<uint64_t>& keys);
    // The large list's corners, in order, and the axes' cells as the last sort of them found them.
    std::vector<Cover> groupedCorners;
    float groupedAxes[6] = {};
    void AxesOf(float* out) const;
    // Bit for bit: equal inputs give equal orders and covers, whatever their values.
    bool SameAsGrouped() const;
    void NoteGrouped();
    // The cover of each kLargeGroup of `of` in turn (entries or covers), onto `covers`.
    template <class Covered>
    static void CoverGroups(const std::vector<Covered>& of, std::vector<Cover>& covers);

    static int32_t IndexOf(const CellEntry& k) { return k.index < 0 ? -1 - k.index : k.index; }
    // Its copy among entries [from, to), null when none.
    static CellEntry* CopyIn(CellEntry* from, CellEntry* to, int32_t i) {
        for (CellEntry* k = from; k < to; ++k)
            if (IndexOf(*k) == i) return k;
        return nullptr;
    }

    // The moved items' entries as a grid made now would hold them: each one's current box read
    // as Build reads it and its copy changed where it sits, or, when it now belongs elsewhere,
    // taken out to the moved list. The tree's order is the one the grid was made in (the moves
    // kept it), so the entries keep their indices. False, the grid given up, when a move cannot be
    // taken so.
    template <class Client>
    bool ApplyPending(const RTree& from, Client& client);
    // The leaves' table by address: open, at least twice the leaves' number of slots, each leaf
    // in the first free slot from its hash on. The leaves that Build met are the tree's still (the
    // moves since kept its order); each patch checks its item's index anyway.
    static size_t LeafHash(uintptr_t key, int shift) { return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift); }
    void MakeLeafTable();
    // The first entry of the leaf whose branches are at key; -1 when Build met no such leaf.
    int32_t LeafFirst(uintptr_t key) const;
    bool GiveUp();
    template <class Client>
    bool Patch(const RTree& from, Client& client, void* item);

    // Of the n found, those put to both tests (index -1 - i) kept when their current box meets
    // too (rarely any), as their indices; returns how many are left.
    size_t KeepBothMeeting(int32_t* out, size_t n, const RTreeRect& box) const {
        size_t kept = 0;
        for (size_t a = 0; a < n; ++a) {
            int32_t i = out[a];
            if (i < 0 && !RTreeRect_Overlaps(rects[size_t(-1 - i)], box)) continue;
            out[kept++] = i < 0 ? -1 - i : i;
        }
        return kept;
    }

    // The entries meeting box (a number) whose rank is above `after` (any rank when not `ranked`),
    // each once, in tree order: their indices written to `found`, which has room for every entry
    // (the callers read the items of these few only); returns their number. No branch waits on a
    // test's outcome, since which of the entries near a box meet it is as good as random.
    // Inlined into its callers' loops: a crowd's questions find one or two entries each, and the
    // call's own cost shows beside that.
    // inTreeOrder false leaves the found in the order the cells gave them, for a caller that puts
    // them in an order of its own.
    template <bool ranked>
    [[gnu::always_inline]] size_t CollectMeeting(const RTreeRect& box, int32_t after, bool inTreeOrder = true) {
        int32_t* out = found.data();
        size_t n = 0;
        const GridLanes::Floats limits = GridLanes::Limits(box);
        int32_t signs = 0;  // negative once an entry put to both tests was read
        auto consider = [&](const CellEntry& k) {
            size_t meets = Meets(k, limits);
            if constexpr (ranked) meets &= size_t(k.rank > after);
            out[n] = k.index;
            n += meets;
            signs |= k.index;
        };
        // The same for an entry read whether or not it is in the run: left out when not.
        auto considerIf = [&](const CellEntry& k, bool in) {
            size_t meets = Meets(k, limits) & size_t(in);
            if constexpr (ranked) meets &= size_t(k.rank > after);
            out[n] = k.index;
            n += meets;
            signs |= k.index & -int32_t(in);
        };
        const size_t columns = size_t(ax.cells);
        const Cells span = SpanOf(box);
        const int32_t* starts = cellStart.data();
        const CellEntry* entries = cellEntries.data();
        // A row's run: from the start of its cell x0 to the start of the cell after x1.
        const int32_t row = span.y0 * ax.cells;
        size_t from = size_t(row + span.x0), to = size_t(row + span.x1 + 1);
        for (int32_t y = span.y0; y <= span.y1; ++y) {
            const int32_t first = starts[from], last = starts[to];
            // A crowd's rows hold none, one or two of it each, as good as at random: the pair
            // search reads the first two without a branch on the run's length (the cells keep
            // room past the last run). A level's box questions read longer runs of its walls.
            const CellEntry* k = entries + first;
            if constexpr (ranked) {
                considerIf(k[0], first < last);
                considerIf(k[1], first + 1 < last);
                k += 2;
            }
            for (const CellEntry* end = entries + last; k < end; ++k) consider(*k);
            from += columns;
            to += columns;
        }
        // A crowd's grid has neither large entries nor moved ones: one test passes over both.
        if (!large.empty() || !moved.empty()) {
            const CellEntry* big = large.data();
            const Cover* covers = largeCovers.data();
            const Cover* outer = largeOuterCovers.data();
            const size_t bigCount = large.size(), groups = largeCovers.size();
            // A crowd's small boxes mostly meet none of a level's walls: most of them pass over
            // kLargeGroup groups a test.
            for (size_t first = 0, o = 0; first < groups; first += kLargeGroup, ++o) {
                if (!GridLanes::CountAtMost(GridLanes::Load(outer[o].corners), limits)) continue;
                for (size_t group = first, last = std::min(groups, first + kLargeGroup); group < last; ++group) {
                    if (!GridLanes::CountAtMost(GridLanes::Load(covers[group].corners), limits)) continue;
                    for (size_t i = group * kLargeGroup, end = std::min(bigCount, i + kLargeGroup); i < end; ++i)
                        consider(big[i]);
                }
            }
            for (const CellEntry& k : moved) consider(k);
        }
        if (signs < 0) n = KeepBothMeeting(out, n, box);
        if (!inTreeOrder) return n;
        // A handful as a rule: sorted in place.
        if (n > 1) SortFound(out, n);
        return n;
    }

    // The found in ascending order. A crowd's few each are sorted by a fixed network of exchanges
    // in one register, padded with the largest index: which of them come first is as good as
    // random, and an exchange waits on no branch. `out` has room for four at least (see Reserve),
    // all written whatever n is.
    [[gnu::always_inline]] static void SortFound(int32_t* out, size_t n) {
#if defined(__SSE2__)
        if (n <= 4) {
            const __m128i taken = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(int32_t(n)));
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            v = _mm_or_si128(_mm_and_si128(taken, v), _mm_andnot_si128(taken, _mm_set1_epi32(INT32_MAX)));
            // Each lane against the lane `other` gives it, keeping the lesser where `high` is 0.
            auto exchange = [&v](__m128i other, __m128i high) {
                const __m128i take = _mm_xor_si128(_mm_cmpgt_epi32(v, other), high);
                v = _mm_or_si128(_mm_and_si128(take, other), _mm_andnot_si128(take, v));
            };
            exchange(_mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)), _mm_setr_epi32(0, -1, 0, -1));  // 0-1, 2-3
            exchange(_mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)), _mm_setr_epi32(0, 0, -1, -1));  // 0-2, 1-3
            exchange(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0)), _mm_setr_epi32(0, 0, -1, 0));   // 1-2
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            return;
        }
#endif
        if (n <= 16) {
            // Each taken out and the larger ones before it moved up one: a write a step, not a swap.
            for (size_t a = 1; a < n; ++a) {
                int32_t v = out[a];
                size_t b = a;
                for (; b > 0 && out[b - 1] > v; --b) out[b] = out[b - 1];
                out[b] = v;
            }
        } else {
            std::sort(out, out + n);
        }
    }
};
