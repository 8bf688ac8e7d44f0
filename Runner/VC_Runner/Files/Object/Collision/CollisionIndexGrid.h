// The pair search's grid of the tree's entries and the phase's pair search, as templates over
// the client: the game's own client is final, so a crowd's thousands of questions a frame are
// answered without a call each. Included by the index and by the game's client only.
#pragma once

#include "CollisionIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline bool RTreeRect_IsNumber(const RTreeRect& r) {
#if defined(__SSE2__)
    __m128 v = _mm_loadu_ps(&r.minX);
    return _mm_movemask_ps(_mm_cmpord_ps(v, v)) == 0xF;
#else
    return r.minX == r.minX && r.minY == r.minY && r.maxX == r.maxX && r.maxY == r.maxY;
#endif
}

// Four floats and two doubles in a register, with the few operations the grid's build and its
// questions ask of them: a crowd's every entry goes through them in every build.
namespace GridLanes {
#if defined(__SSE2__)
struct Floats {
    __m128 v;
};
struct Doubles {
    __m128d v;
};
inline Floats Make(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
inline Floats Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, Floats a) { _mm_storeu_ps(p, a.v); }
// A rectangle's corners as the grid keeps them: (minX, minY, -maxX, -maxY).
inline Floats Corners(const RTreeRect& r) {
    return {_mm_xor_ps(_mm_loadu_ps(&r.minX), _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// Each lane of a at most b's, false where either is a NaN.
inline bool AtMost(Floats a, Floats b) { return _mm_movemask_ps(_mm_cmple_ps(a.v, b.v)) == 0xF; }
// The lesser in each lane; where the new value is a NaN, the old.
inline Floats Least(Floats old, Floats a) { return {_mm_min_ps(a.v, old.v)}; }
// The first two lanes twice.
inline Floats FirstTwice(Floats a) { return {_mm_movelh_ps(a.v, a.v)}; }
// The width and height of corners, as double(maxX) - minX and double(maxY) - minY.
inline Doubles Extent(Floats c) {
    __m128d sum = _mm_add_pd(_mm_cvtps_pd(c.v), _mm_cvtps_pd(_mm_movehl_ps(c.v, c.v)));
    return {_mm_xor_pd(sum, _mm_set1_pd(-0.0))};
}
// (a, b, -c, -d): corners (minX, minY, -maxX, -maxY) back to a box's (minX, minY, maxX, maxY).
inline Floats Mirrored(Floats a) {
    return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// The other side of the corners' test of a box: (maxX, maxY, -minX, -minY).
inline Floats Limits(const RTreeRect& box) {
    __m128 v = _mm_loadu_ps(&box.minX);
    return {_mm_xor_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)),
                       _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// 1 when every lane of a is at most b's, else 0, as a count.
inline size_t CountAtMost(Floats a, Floats b) { return size_t(_mm_movemask_ps(_mm_cmple_ps(a.v, b.v)) + 1) >> 4; }
inline Doubles Pair(double a, double b) { return {_mm_setr_pd(a, b)}; }
inline Doubles Add(Doubles a, Doubles b) { return {_mm_add_pd(a.v, b.v)}; }
inline bool AtMost(Doubles a, Doubles b) { return _mm_movemask_pd(_mm_cmple_pd(a.v, b.v)) == 3; }
// The greater in each lane; where the new value is a NaN, the old.
inline Doubles Greatest(Doubles old, Doubles a) { return {_mm_max_pd(a.v, old.v)}; }
inline double First(Doubles a) { return _mm_cvtsd_f64(a.v); }
inline double Second(Doubles a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
// a where keep, else every lane infinite (or zero): chosen by masks, not by a branch.
inline Floats OrInfinity(Floats a, bool keep) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(-int32_t(keep)));
    return {_mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, _mm_set1_ps(INFINITY)))};
}
inline Doubles OrZero(Doubles a, bool keep) {
    return {_mm_and_pd(_mm_castsi128_pd(_mm_set1_epi32(-int32_t(keep))), a.v)};
}
#else
struct Floats {
    float v[4];
};
struct Doubles {
    double v[2];
};
inline Floats Make(float a, float b, float c, float d) { return {{a, b, c, d}}; }
inline Floats Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, Floats a) { std::memcpy(p, a.v, sizeof a.v); }
inline Floats Corners(const RTreeRect& r) { return {{r.minX, r.minY, -r.maxX, -r.maxY}}; }
inline bool AtMost(Floats a, Floats b) {
    return (a.v[0] <= b.v[0]) & (a.v[1] <= b.v[1]) & (a.v[2] <= b.v[2]) & (a.v[3] <= b.v[3]);
}
inline Floats Least(Floats old, Floats a) {
    for (int i = 0; i < 4; ++i) old.v[i] = a.v[i] < old.v[i] ? a.v[i] : old.v[i];
    return old;
}
inline Floats FirstTwice(Floats a) { return {{a.v[0], a.v[1], a.v[0], a.v[1]}}; }
inline Doubles Extent(Floats c) {
    return {{-(double(c.v[0]) + double(c.v[2])), -(double(c.v[1]) + double(c.v[3]))}};
}
inline Floats Mirrored(Floats a) { return {{a.v[0], a.v[1], -a.v[2], -a.v[3]}}; }
inline Floats Limits(const RTreeRect& box) { return {{box.maxX, box.maxY, -box.minX, -box.minY}}; }
inline size_t CountAtMost(Floats a, Floats b) { return AtMost(a, b); }
inline Doubles Pair(double a, double b) { return {{a, b}}; }
inline Doubles Add(Doubles a, Doubles b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
inline bool AtMost(Doubles a, Doubles b) { return (a.v[0] <= b.v[0]) & (a.v[1] <= b.v[1]); }
inline Doubles Greatest(Doubles old, Doubles a) {
    for (int i = 0; i < 2; ++i) old.v[i] = a.v[i] > old.v[i] ? a.v[i] : old.v[i];
    return old;
}
inline double First(Doubles a) { return a.v[0]; }
inline double Second(Doubles a) { return a.v[1]; }
inline Floats OrInfinity(Floats a, bool keep) { return keep ? a : Make(INFINITY, INFINITY, INFINITY, INFINITY); }
inline Doubles OrZero(Doubles a, bool keep) { return keep ? a : Pair(0, 0); }
#endif
}  // namespace GridLanes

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
        void LayOut() {
            ofKindInColumns = false;
            if (!Reuse()) LayOutAnew();
            found.resize(list.size() * size_t(std::min(kMostCells, kMostRead)) + wide.size() + ofKindCount + 4);
        }
        // The ofKind entries that can meet a box with these left and right edges: those whose left
        // edges lie in the columns from the widest one's width before `left` to `right`.
        std::pair<const CellEntry*, const CellEntry*> OfKindNear(float left, float right) {
            if (!ofKindInColumns) PutOfKindInColumns();
            // Not above any left edge of an entry reaching `left` (a NaN, the first column, where
            // the width is infinite).
            const float from = Axis::Below(left - kindBack);
            const int32_t first = kindStarts[size_t(ax.Cell(from))], last = kindStarts[size_t(ax.Cell(right)) + 1];
            return {kindByColumn.data() + first, kindByColumn.data() + last};
        }
        void PutOfKindInColumns() {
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

        // Whether the list's entry k of the placed one o still goes where o was placed: in the same
        // cells, or among the wide ones again. Its corners are o's from then on.
        bool StillPlaced(size_t o, const CellEntry& k) {
            using namespace GridLanes;
            Placed& was = placed[o];
            if (std::memcmp(k.corners, was.corners, sizeof k.corners) == 0) return true;
            const Cells c = CellsOf(Mirrored(Load(k.corners)));
            const bool isWide = Covered(c) > kMostCells;
            if (isWide != was.wide || (!isWide && !SameCells(c, cellsOf[o]))) return false;
            std::memcpy(was.corners, k.corners, sizeof k.corners);
            return true;
        }
        // The list's entry for each placed one from `from` on, into moveTo, found by address. False
        // unless each is one entry's.
        bool FindPlaced(size_t from) {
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
        // The last layout for this list when it holds the same items, each still placed as it was
        // (see StillPlaced): the entries copied in from the list. The placed ones then take the
        // list's order. The items mostly come in the order they had, and are matched in place
        // while they do.
        bool Reuse() {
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

        // Cells about the size of the entries' average (of those that are not far larger, and the
        // ofKind ones with them), as many as about twice the entries at most.
        void LayOutAnew() {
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
    // CollectMeeting<true> for a question of the crowd: the same entries in tree order, in
    // othersCells.found. everyRank: whatever their ranks, `after` left aside (the crowd's questions
    // that meet back). ofKindToo: the crowd's kind's entries read too (a question of a collider
    // outside the crowd); else the others but those.
    template <bool everyRank = false, bool ofKindToo = false>
    [[gnu::always_inline]] size_t CollectOthersMeeting(const RTreeRect& box, int32_t after) {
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

    // Bits 0..15 of v spread to the even bits.
    static uint64_t Spread(uint32_t v) {
        uint64_t x = v & 0xFFFFu;
        x = (x | x << 8) & 0x00FF00FFu;
        x = (x | x << 4) & 0x0F0F0F0Fu;
        x = (x | x << 2) & 0x33333333u;
        x = (x | x << 1) & 0x55555555u;
        return x;
    }
    // A level's walls, floors and regions are many of them large, and every question read them
    // all: they are put in the order of their centres' cells along a curve that keeps neighbours
    // close, and each group of kLargeGroup in that order gets its cover, each kLargeGroup groups
    // a cover of theirs. An entry that meets a box lies inside its group's cover, and that inside
    // its groups', which therefore meet the box too.
    // The order and covers hang on the corners and the axes alone: a level's walls stand still, and
    // a build that finds them as the last one grouped them takes that one's order and covers (the
    // entries' indices and ranks may have changed with the tree around them, so they are taken
    // anew).
    void GroupLarge() {
        using namespace GridLanes;
        if (large.size() > kLargeGroup) {
            const bool same = SameAsGrouped();
            if (!same) {
                auto key = [&](size_t i) {
                    const float* c = large[i].corners;
                    // A centre that is not a number (both ends infinite) takes the first cell.
                    uint32_t x = uint32_t(ax.Cell((c[0] - c[2]) * 0.5f)), y = uint32_t(ay.Cell((c[1] - c[3]) * 0.5f));
                    return (Spread(x) | Spread(y) << 1) << 32 | i;
                };
                // The keys are all different, so any first order sorts to the same one: as many
                // entries as the last time start in that time's order (mostly a mover or two
                // among walls that stand), and are sorted from there.
                if (largeOrder.size() == large.size()) {
                    for (uint64_t& k : largeOrder) k = key(size_t(uint32_t(k)));
                    SortNearlySorted(largeOrder);
                } else {
                    largeOrder.resize(large.size());
                    for (size_t i = 0; i < large.size(); ++i) largeOrder[i] = key(i);
                    std::sort(largeOrder.begin(), largeOrder.end());
                }
                NoteGrouped();
            }
            largeSorted.resize(large.size());
            for (size_t i = 0; i < large.size(); ++i) largeSorted[i] = large[size_t(uint32_t(largeOrder[i]))];
            large.swap(largeSorted);
            if (same) return;
        } else {
            groupedCorners.clear();
        }
        largeCovers.clear();
        largeOuterCovers.clear();
        CoverGroups(large, largeCovers);
        CoverGroups(largeCovers, largeOuterCovers);
    }
    // By insertion while few entries are out of place, by std::sort once they are many.
    static void SortNearlySorted(std::vector<uint64_t>& keys) {
        size_t budget = 4 * keys.size();
        for (size_t a = 1; a < keys.size(); ++a) {
            const uint64_t v = keys[a];
            size_t b = a;
            for (; b > 0 && keys[b - 1] > v && budget > 0; --b, --budget) keys[b] = keys[b - 1];
            keys[b] = v;
            if (budget == 0) {
                std::sort(keys.begin(), keys.end());
                return;
            }
        }
    }
    // The large list's corners, in order, and the axes' cells as the last sort of them found them.
    std::vector<Cover> groupedCorners;
    float groupedAxes[6] = {};
    void AxesOf(float* out) const {
        const float axes[6] = {ax.lo, ax.perCell, ax.last, ay.lo, ay.perCell, ay.last};
        std::memcpy(out, axes, sizeof axes);
    }
    // Bit for bit: equal inputs give equal orders and covers, whatever their values.
    bool SameAsGrouped() const {
        if (groupedCorners.size() != large.size()) return false;
        float axes[6];
        AxesOf(axes);
        if (std::memcmp(axes, groupedAxes, sizeof axes) != 0) return false;
        for (size_t i = 0; i < large.size(); ++i)
            if (std::memcmp(groupedCorners[i].corners, large[i].corners, sizeof groupedCorners[i].corners) != 0)
                return false;
        return true;
    }
    void NoteGrouped() {
        groupedCorners.resize(large.size());
        for (size_t i = 0; i < large.size(); ++i)
            std::memcpy(groupedCorners[i].corners, large[i].corners, sizeof groupedCorners[i].corners);
        AxesOf(groupedAxes);
    }
    // The cover of each kLargeGroup of `of` in turn (entries or covers), onto `covers`.
    template <class Covered>
    static void CoverGroups(const std::vector<Covered>& of, std::vector<Cover>& covers) {
        using namespace GridLanes;
        for (size_t at = 0; at < of.size(); at += kLargeGroup) {
            Floats least = Load(of[at].corners);
            for (size_t i = at + 1, end = std::min(of.size(), at + kLargeGroup); i < end; ++i)
                least = Least(least, Load(of[i].corners));
            Cover cover;
            Store(cover.corners, least);
            covers.push_back(cover);
        }
    }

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
    bool ApplyPending(const RTree& from, Client& client) {
        if (leafTable.empty()) MakeLeafTable();
        for (void* item : pending)
            if (!Patch(from, client, item)) return GiveUp();
        pending.clear();
        return true;
    }
    // The leaves' table by address: open, at least twice the leaves' number of slots, each leaf
    // in the first free slot from its hash on. The leaves that Build met are the tree's still (the
    // moves since kept its order); each patch checks its item's index anyway.
    static size_t LeafHash(uintptr_t key, int shift) { return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift); }
    void MakeLeafTable() {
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
    // The first entry of the leaf whose branches are at key; -1 when Build met no such leaf.
    int32_t LeafFirst(uintptr_t key) const {
        const size_t mask = leafTable.size() - 1;
        for (size_t at = LeafHash(key, leafShift);; at = (at + 1) & mask) {
            if (leafTable[at].first == key) return leafTable[at].second;
            if (!leafTable[at].first) return -1;
        }
    }
    bool GiveUp() {
        pending.clear();
        tree = nullptr;
        return false;
    }
    template <class Client>
    bool Patch(const RTree& from, Client& client, void* item) {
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
        const bool inside = AtMost(s, c);
        if (!inside) {
            if (!RTreeRect_IsNumber(stored)) return false;
            c = s;
        }
        CellEntry entry = copies[size_t(i)];
        Store(entry.corners, c);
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
        constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
        Store(old->corners, Make(kNaN, kNaN, kNaN, kNaN));
        moved.push_back(entry);
        cellOf[size_t(i)] = kMovedCell;
        return true;
    }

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

// What the pair search keeps besides the grid.
struct CollisionIndex::GridScratch {
    struct Collider {
        void* item;
        int32_t mark;  // its pass mark before the search
        const void* kind;
    };
    // Of each collider by order: of the kind whose colliders are left out of each other's
    // questions (see FindCrowd).
    std::vector<uint8_t> ofCrowd;
    // The kind of the last crowd found (null before the first).
    const void* crowdKind = nullptr;
    // Of each collider by order, in a crowd's pass: its entries in the tree (see BuildOthers).
    std::vector<uint8_t> entriesOf;
    std::vector<int32_t> entryOf;
    // A crowd's pass: the colliders outside the crowd answered from the crowd's questions, each
    // with the place of its pairs among the others'; the crowd's entries met by their boxes, as
    // (order << 32 | index); the pairs recorded before theirs are put in.
    struct Outside {
        int32_t order;
        int at;
    };
    std::vector<Outside> outside;
    std::vector<uint64_t> met;
    std::vector<CollisionPair> held;
    EntryGrid grid;
    std::vector<Collider> colliders;
    std::vector<RTreeRect> rects;         // the colliders' boxes, by order
    std::vector<CollisionListLink*> links;  // every link of the collider list, in its order
};

// Inline: a crowd asks it before each of its questions.
inline bool CollisionIndex::GridIsCurrent() const {
    return m_grid && m_tree && m_grid->grid.tree == m_tree && m_grid->grid.version == m_tree->Version() &&
           m_grid->grid.changes == m_changes;
}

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

template <class Client>
void CollisionIndex::SearchPairsWith(Client& client) {
    struct PairSearch {
        CollisionIndex* index;
        Client* client;
        void* collider;
        RTreeRect box;
        int32_t pass;
    } search{this, &client, nullptr, {}, m_pass};
    for (CollisionListLink* link = m_colliders.First(); link; link = m_colliders.Next(link)) {
        void* e = link->item;
        if (!client.IsActive(e)) continue;
        search.collider = e;
        search.box = client.Rect(e);
        m_tree->Search(
            search.box,
            [](void* v, void* context) {
                auto* s = static_cast<PairSearch*>(context);
                if (v == s->collider || s->client->PassOf(v) == s->pass) return true;
                // The tree holds enlarged boxes: only the ones that meet count.
                if (!RTreeRect_Overlaps(s->client->Rect(v), s->box)) return true;
                if (s->client->WantsPair(s->collider, v)) s->index->AddPair(s->collider, v);
                return true;
            },
            &search);
        client.PassOf(e) = m_pass;
    }
}

// Most colliders of one kind, whose objects want no pair with each other (a crowd of one
// object): each one's question leaves the others out, the pairs WantsPair would refuse below, and
// reads the few entries around it instead of its neighbours in the crowd. g.ofCrowd marks them.
// The list's walk marked those of the last crowd's kind (see GridPairsWith): counted of, the last
// of them at one. More than half are the crowd's kind; else the kind of more than half is voted
// for and marked here.
template <class Client>
bool CollisionIndex::FindCrowd(Client& client, GridScratch& g, size_t of, size_t one) {
    const size_t n = g.colliders.size();
    if (n < kCrowd) return false;
    const void* kind = g.crowdKind;
    if (!kind || 2 * of <= n) {
        size_t votes = 0;
        kind = nullptr;
        for (const GridScratch::Collider& c : g.colliders) {
            if (votes == 0) kind = c.kind;
            votes += c.kind == kind ? 1 : size_t(-1);
        }
        if (!kind) return false;
        // Marked and counted in one pass; the marks are read only when the kind is a crowd.
        of = 0;
        one = 0;
        for (size_t c = 0; c < n; ++c) {
            const bool ofKind = g.colliders[c].kind == kind;
            g.ofCrowd[c] = ofKind;
            of += ofKind;
            one = ofKind ? c : one;
        }
        if (2 * of > n) g.crowdKind = kind;
    }
    return 2 * of > n && !client.WantsPair(g.colliders[one].item, g.colliders[one].item);
}

// What the searches would find, without them. A search from collider e meets entry v when v's
// stored box overlaps e's box (the tree's covers hold the stored boxes), and records it when v's
// current box overlaps too, v is not e and v was not a collider of this pass before e. Each
// collider, in list order, asks the grid of the entries (or, in a crowd's pass, the others'
// cells); its others are put in tree order.
template <class Client>
bool CollisionIndex::GridPairsWith(Client& client, bool crowdOnly) {
    if (!m_grid) m_grid = new GridScratch;
    GridScratch& g = *m_grid;
    g.outside.clear();
    g.met.clear();
    // Each collider's order goes in its pass mark while the grid is made, which reads the marks
    // anyway (no table by item), and the grid hands back the boxes of the colliders it holds:
    // a crowd's instances are read once here, once by the grid and once by RecordPairs, which
    // gives every active collider its pass. A search that fails puts the marks back.
    auto giveBack = [&] {
        for (const GridScratch::Collider& e : g.colliders) client.PassOf(e.item) = e.mark;
        return false;
    };
    // Room for the whole list (the last pass's mostly, its values only written over), written
    // through locals: the marks' stores could otherwise be taken to change the vectors' ends,
    // read again for every collider. Those of the last crowd's kind are marked and counted on the
    // way: a crowd mostly stays (see FindCrowd).
    const size_t listed = size_t(m_colliders.Count());
    g.links.resize(listed);
    g.colliders.resize(listed);
    g.ofCrowd.resize(listed);
    CollisionListLink** links = g.links.data();
    GridScratch::Collider* taken = g.colliders.data();
    uint8_t* const ofLastCrowd = g.ofCrowd.data();
    size_t linked = 0, active = 0, ofLast = 0, lastOne = 0;
    const void* const lastKind = g.crowdKind;
    const int32_t pass = m_pass;
    for (CollisionListLink* link = m_colliders.First(); link; link = m_colliders.Next(link)) {
        links[linked++] = link;
        if (CollisionListLink* next = m_colliders.Next(link)) client.Prefetch(next->item);
        if (!client.IsActive(link->item)) continue;
        if (active >= size_t(INT32_MAX)) {
            g.colliders.resize(active);
            return giveBack();
        }
        int32_t& mark = client.PassOf(link->item);
        const void* of = client.KindOf(link->item);
        taken[active] = {link->item, mark, of};
        const bool ofKind = of == lastKind;
        ofLastCrowd[active] = ofKind;
        ofLast += ofKind;
        lastOne = ofKind ? active : lastOne;
        if (mark != pass) mark = EntryGrid::kOrderMark + int32_t(active);
        ++active;
    }
    g.links.resize(linked);
    g.colliders.resize(active);
    g.ofCrowd.resize(active);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    g.rects.assign(g.colliders.size(), RTreeRect{kNaN, kNaN, kNaN, kNaN});
    const int32_t colliders = int32_t(g.colliders.size());
    const bool crowd = FindCrowd(client, g, ofLast, lastOne);
    if (crowdOnly && !crowd) {
        m_crowdRetryPass = m_pass + kCrowdRetryPasses;
        return giveBack();
    }
    // In a crowd's pass, a collider outside the crowd with a single entry placed by its box meets
    // an entry of the crowd placed by its box exactly when that entry's collider meets it: the two
    // boxes' test is the same either way round. The crowd's questions then find it among the
    // others, and those of the later colliders give it its pairs with the crowd. Should any of the
    // crowd have other entries, or it have other than one, it searches the tree.
    bool meetBack = false;
    if (crowd) {
        // No grid of every entry: it would serve only the few colliders outside the crowd.
        m_patchableAt = kNotPatchable;
        g.entriesOf.assign(g.colliders.size(), EntryGrid::kNoEntry);
        g.entryOf.resize(g.colliders.size());
        bool crowdSplit = false;
        if (!g.grid.BuildOthers(*m_tree, client, m_pass, colliders, g.rects.data(), g.ofCrowd.data(), g.crowdKind,
                                g.entriesOf.data(), g.entryOf.data(), crowdSplit))
            return giveBack();
        meetBack = !crowdSplit;
    } else {
        if (!g.grid.Build<true>(*m_tree, client, m_pass, colliders, g.rects.data())) return giveBack();
        g.grid.tree = m_tree;
        g.grid.version = m_tree->Version();
        g.grid.changes = m_changes;
        m_patchableAt = m_changes;
    }
    m_gridForQuestions = false;
    const int pairsBefore = m_pairCount;
    // Nothing below changes the colliders' tables or the grid: read into locals once, as the
    // pairs' stores could otherwise be taken to change them, read again for every collider.
    const size_t count = g.colliders.size();
    const GridScratch::Collider* const ofOrder = g.colliders.data();
    RTreeRect* const boxes = g.rects.data();
    const uint8_t* const ofCrowd = g.ofCrowd.data();
    const uint8_t* const entriesOf = g.entriesOf.data();
    const int32_t* const entryOf = g.entryOf.data();
    const int32_t* const marks = g.grid.marks.data();
    void* const* const items = g.grid.items.data();
    for (size_t c = 0; c < count; ++c) {
        void* e = ofOrder[c].item;
        // Colliders outside the tree, or handled before the pass, are asked for their boxes; one
        // that is not a number leaves the pass to the searches, the pairs recorded so far taken
        // back.
        if (!RTreeRect_IsNumber(boxes[c])) {
            boxes[c] = client.Rect(e);
            if (!RTreeRect_IsNumber(boxes[c])) {
                m_pairCount = pairsBefore;
                return giveBack();
            }
        }
        // Not e itself (rank c), not one handled before e. Each is recorded, and whether their
        // objects want the pair asked below.
        if (crowd && !ofCrowd[c]) {
            if (meetBack && entriesOf[c] == EntryGrid::kOneInside)
                g.outside.push_back({int32_t(c), m_pairCount});
            else
                SearchColliderWith(client, e, boxes[c], int32_t(c), colliders);
            continue;
        }
        if (crowd && meetBack) {
            // Every other met, whatever its rank: the ones before e may be colliders outside the
            // crowd that it meets back.
            const size_t n = g.grid.CollectOthersMeeting<true>(boxes[c], -2);
            const int32_t* found = g.grid.othersCells.found.data();
            for (size_t k = 0; k < n; ++k) {
                const int32_t i = found[k], rank = EntryGrid::RankOf(marks[size_t(i)], pass, colliders);
                if (rank > int32_t(c))
                    AddPair(e, items[size_t(i)]);
                else if (rank >= 0 && entriesOf[size_t(rank)] == EntryGrid::kOneInside &&
                         entriesOf[c] == EntryGrid::kOneInside)
                    g.met.push_back(uint64_t(rank) << 32 | uint32_t(entryOf[c]));
            }
            continue;
        }
        const size_t n = crowd ? g.grid.CollectOthersMeeting(boxes[c], int32_t(c))
                               : g.grid.CollectMeeting<true>(boxes[c], int32_t(c));
        const int32_t* found = crowd ? g.grid.othersCells.found.data() : g.grid.found.data();
        for (size_t k = 0; k < n; ++k) AddPair(e, items[size_t(found[k])]);
    }
    if (!g.outside.empty()) PutOutsidePairs(pairsBefore);
    // Asked of the pairs in their order once all are found, with the instances of a few pairs
    // ahead asked for meanwhile: asked as each was found, a crowd's every question waited on the
    // instances it had just found. Nothing runs between, so the answers are those of the search.
    constexpr int kAhead = 8;
    int kept = pairsBefore;
    for (int i = pairsBefore; i < m_pairCount; ++i) {
        if (i + kAhead < m_pairCount) client.Prefetch(m_pairs[i + kAhead].other);
        if (client.WantsPair(m_pairs[i].collider, m_pairs[i].other)) m_pairs[kept++] = m_pairs[i];
    }
    m_pairCount = kept;
    return true;
}

inline void CollisionIndex::PutOutsidePairs(int pairsBefore) {
    GridScratch& g = *m_grid;
    EntryGrid& grid = g.grid;
    std::sort(g.met.begin(), g.met.end());
    g.held.assign(m_pairs + pairsBefore, m_pairs + m_pairCount);
    m_pairCount = pairsBefore;
    size_t held = 0, met = 0;
    for (const GridScratch::Outside& u : g.outside) {
        for (; held < size_t(u.at - pairsBefore); ++held) AddPair(g.held[held].collider, g.held[held].other);
        void* e = g.colliders[size_t(u.order)].item;
        // Its others, then the crowd's entries it meets, each in tree order: the two merged.
        const size_t n = grid.CollectOthersMeeting<false, true>(g.rects[size_t(u.order)], u.order);
        const int32_t* found = grid.othersCells.found.data();
        const uint64_t ofU = uint64_t(u.order) << 32;
        size_t k = 0;
        for (; met < g.met.size() && (g.met[met] & ~uint64_t(UINT32_MAX)) == ofU; ++met) {
            const int32_t i = int32_t(uint32_t(g.met[met]));
            for (; k < n && found[k] < i; ++k) AddPair(e, grid.Item(size_t(found[k])));
            AddPair(e, grid.Item(size_t(i)));
        }
        for (; k < n; ++k) AddPair(e, grid.Item(size_t(found[k])));
    }
    for (; held < g.held.size(); ++held) AddPair(g.held[held].collider, g.held[held].other);
}

template <class Client>
void CollisionIndex::SearchColliderWith(Client& client, void* collider, const RTreeRect& box, int32_t order,
                                        int32_t colliders) {
    struct Question {
        CollisionIndex* index;
        Client* client;
        void* collider;
        RTreeRect box;
        int32_t pass, order, colliders;
    } q{this, &client, collider, box, m_pass, order, colliders};
    m_tree->Search(
        box,
        [](void* v, void* context) {
            auto* q = static_cast<Question*>(context);
            // The tree holds enlarged boxes: only the ones that meet count.
            if (EntryGrid::RankOf(q->client->PassOf(v), q->pass, q->colliders) > q->order &&
                RTreeRect_Overlaps(q->client->Rect(v), q->box))
                q->index->AddPair(q->collider, v);
            return true;
        },
        &q);
}

template <class Client>
void CollisionIndex::RecordPairsWith(Client& client) {
    m_pairCount = 0;
    // Kept colliders (animated precise masks) wait here until the list is emptied.
    std::vector<void*>& kept = m_kept;
    kept.clear();
    if (m_tree) {
        FlushDirty(client);
        const int64_t colliders = m_colliders.Count(), entries = m_tree->Count();
        const bool automatic = m_finder == PairFinder::Automatic;
        const bool grid = m_finder == PairFinder::Grid || (automatic && colliders * 4 >= entries);
        // A crowd's pass lays out only the others, and pays from half as many colliders: a rain's
        // pass of a hundred-odd drops among nine hundred entries searched the tree drop by drop.
        const bool crowdOnly = !grid && automatic && colliders * 8 >= entries && m_pass >= m_crowdRetryPass;
        if ((grid || crowdOnly) && GridPairsWith(client, crowdOnly)) {
            // The grid's walk kept the list's links and its active colliders in list order, which
            // nothing has changed since: the list is emptied and the colliders given their pass
            // from those, the reads of a vector in place of a walk down the list, which waited on
            // each link in turn. The kept ones go straight back on the emptied list in their
            // order while their instances are at hand: the list the searches' way leaves.
            m_colliders.ClearKnown(m_grid->links.data(), m_grid->links.size());
            for (const GridScratch::Collider& c : m_grid->colliders) {
                if (client.HasAnimatedPreciseMask(c.item)) m_colliders.PushBackUnlisted(client.ColliderLink(c.item));
                client.PassOf(c.item) = m_pass;  // in place of the order the search left there
            }
            ++m_pass;
            return;
        }
        SearchPairsWith(client);
        while (CollisionListLink* link = m_colliders.First()) {
            void* e = link->item;
            CollisionList::Unlink(link);
            if (!client.IsActive(e)) continue;
            if (client.HasAnimatedPreciseMask(e)) kept.push_back(e);
            client.PassOf(e) = m_pass;  // in place of the order the grid's search left there
        }
    }
    ++m_pass;
    m_colliders.Clear();
    for (size_t i = kept.size(); i-- > 0;) m_colliders.PushFront(client.ColliderLink(kept[i]));
}

template <class Client>
void CollisionIndex::SearchTreeBox(Client& client, const RTreeRect& box, RTree::SearchCallback callback,
                                   void* context) {
    struct Question {
        Client* client;
        RTreeRect box;
        RTree::SearchCallback callback;
        void* context;
    } q{&client, box, callback, context};
    m_tree->SearchNearby(
        box,
        [](void* item, void* c) {
            auto* q = static_cast<Question*>(c);
            // The tree holds enlarged boxes: only the ones that meet count.
            return !RTreeRect_Overlaps(q->client->Rect(item), q->box) || q->callback(item, q->context);
        },
        &q);
}

template <class Client>
void CollisionIndex::SearchBoxWith(Client& client, const RTreeRect& box, RTree::SearchCallback callback,
                                   void* context, bool inTreeOrder) {
    SearchBoxVisiting(client, box, [callback, context](void* item) { return callback(item, context); }, inTreeOrder);
}

template <class Client, class Visit>
void CollisionIndex::SearchBoxVisiting(Client& client, const RTreeRect& box, Visit&& visit, bool inTreeOrder) {
    if (!m_tree) return;
    using V = std::remove_reference_t<Visit>;
    auto searchTree = [&] {
        SearchTreeBox(client, box, [](void* item, void* v) { return (*static_cast<V*>(v))(item); }, &visit);
    };
    // A box that is not a number meets everything; the tree's search says so.
    if (!RTreeRect_IsNumber(box)) {
        searchTree();
        return;
    }
    if (m_questionsTree != m_tree || m_questionsVersion != m_tree->Version() || m_questionsChanges != m_changes) {
        m_questionsTree = m_tree;
        m_questionsVersion = m_tree->Version();
        m_questionsChanges = m_changes;
        m_questions = 0;
        m_earnedBefore = m_earned;
        m_earned = false;
    }
    // A grid costs about as much as a few dozen searches of its entries' number: earned once the
    // questions of one state are that many. A state after one that earned it takes it at its
    // first question (a crowd that asks in every step asks as much after the next move); its
    // own questions decide for the state after it; once earned, they need no more counting.
    if (!m_earned) {
        if (m_questions < INT32_MAX) ++m_questions;
        m_earned = QuestionsEarnGrid();
    }
    // A question that takes its answers in any order reads the list of boxes' grid, which the
    // moves since its last question only patch: once questions come often enough for any grid.
    if (!inTreeOrder && (LiveGridReady() || ((m_earned || m_earnedBefore) && LiveGridCurrent(client)))) {
        LiveGrid& g = *m_liveGrid;
        const size_t n = g.CollectMeeting<false>(box, 0, false);
        if (n > 1)
            for (size_t k = 0; k < n; ++k) client.Prefetch(g.Item(size_t(g.found[k])));
        for (size_t k = 0; k < n; ++k)
            if (!visit(g.Item(size_t(g.found[k])))) return;
        return;
    }
    // Out of line: a crowd's questions mostly find the grid made, and the making would give
    // every one of them its frame.
    auto makeGrid = [&]() __attribute__((noinline)) {
        if (!(m_earned || m_earnedBefore)) return false;
        // The last grids made for the questions tell whether the next one is likely to pay: those
        // that answered too few for their making leave the next to its own state's questions.
        // Halved at each grid, the sums weigh the last ones most.
        if (m_gridForQuestions) {
            m_answeredByGrids = m_answeredByGrids / 2 + m_answeredByGrid;
            m_entriesOfGrids = m_entriesOfGrids / 2 + int64_t(m_questionsGridEntries);
            m_gridsPay = m_answeredByGrids * kGridPaysShare >= m_entriesOfGrids;
            // Each grid in a row that did not pay waits twice as long before the next try.
            m_retryWait = m_gridsPay ? 1 : std::min(2 * m_retryWait, kLongestRetryWait);
            m_gridForQuestions = false;  // out of date: weighed once
        }
        if (!m_gridsPay && !(m_earned = QuestionsEarnGrid())) return false;
        if (!m_grid) m_grid = new GridScratch;
        EntryGrid& g = m_grid->grid;
        if (!g.Build<false>(*m_tree, client, m_pass, 0, nullptr)) return false;
        g.tree = m_tree;
        g.version = m_tree->Version();
        g.changes = m_changes;
        m_patchableAt = m_changes;
        m_gridForQuestions = true;
        m_answeredByGrid = 0;
        m_questionsGridEntries = g.count;
        return true;
    };
    // Moves since it was made that kept the tree's order are taken into the grid here.
    const bool current =
        GridIsCurrent() && (m_grid->grid.pending.empty() || m_grid->grid.ApplyPending(*m_tree, client));
    if (!current && !makeGrid()) {
        // Questions answered by searches while grids seemed not to pay: after as many as half the
        // entries (times the wait), the next grid is tried again (a grid kept current by patches
        // for long pays with few questions in each state).
        if (!m_gridsPay && ++m_searchedSinceDoubt * kRetryShare >= int64_t(m_tree->Count()) * m_retryWait) {
            m_gridsPay = true;
            m_searchedSinceDoubt = 0;
        }
        searchTree();
        return;
    }
    if (m_gridForQuestions && m_answeredByGrid < INT32_MAX) ++m_answeredByGrid;
    EntryGrid& g = m_grid->grid;
    size_t n = g.CollectMeeting<false>(box, 0, inTreeOrder);
    // A lone candidate is read at once: there is nothing to fetch ahead of.
    if (n > 1)
        for (size_t k = 0; k < n; ++k) client.Prefetch(g.Item(size_t(g.found[k])));
    // Read again after each visit, which may ask questions of its own.
    for (size_t k = 0; k < n; ++k)
        if (!visit(g.Item(size_t(g.found[k])))) return;
}
