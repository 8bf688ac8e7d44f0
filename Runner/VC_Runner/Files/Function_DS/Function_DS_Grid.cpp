// Grids: width x height cells of script values, worked on cell by cell, by clipped regions,
// by disks and by regions copied between grids (overlap safe).
#include "Function_DS_Args.h"

#include "Code_Error.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Random.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Beyond this many cells a grid is refused as a bad size rather than exhausting memory.
constexpr int64_t kMaxCells = int64_t(1) << 28;

// An empty grid has no block at all, so null is the normal form of a grid with no cells and the
// other methods test cells before they walk it. The constructor and Resize write no initial value
// into new cells, so the block must come back holding values that RValue_Free can take.
RValue* NewCells(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return nullptr;
    return static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue) * size_t(w) * size_t(h), __FILE__, __LINE__, true));
}

}  // namespace

CDS_Grid::CDS_Grid(int32_t w, int32_t h) : cells(NewCells(w, h)), width(w), height(h) {}

// Each cell gives up its own reference before the block goes, since freeing the block alone would
// leave those references counted. DropProxy then ends the tie to the proxy, whose m_structure
// points at this grid.
CDS_Grid::~CDS_Grid() {
    if (cells)
        for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) RValue_Free(&cells[i]);
    MemoryManager_Free(cells);
    DropProxy();
}

// Keeps the top left part both sizes share. From 3x2 to 2x4, columns 0 and 1 of rows 0 and 1
// survive, and old cell (1,1) goes from index 1+1*3=4 to 1+1*2=3. width and height must stay old
// until the end, because Cell and the release loop read them while fresh is indexed by w.
void CDS_Grid::Resize(int32_t w, int32_t h) {
    RValue* fresh = NewCells(w, h);
    for (int32_t y = 0; y < std::min(h, height); ++y)
        for (int32_t x = 0; x < std::min(w, width); ++x) RValue_Copy(&fresh[x + int64_t(y) * w], Cell(x, y));
    // The kept cells hold their own references in fresh by now, so the old cells can all be
    // released, copied or not.
    if (cells)
        for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) RValue_Free(&cells[i]);
    MemoryManager_Free(cells);
    cells = fresh;
    width = w;
    height = h;
}

namespace {

enum Op { OP_SET, OP_ADD, OP_MULTIPLY };

// A store of a plain value over a plain value (numbers, undefined, ...) is the bit copy, with
// nothing to count or collect; false, leaving the cell alone, for any other pair.
inline bool PlainStore(RValue* cell, const RValue* value) {
    // Three cases need Store instead: a cell whose old reference must be released, a value whose
    // reference must be counted, and a collected value, for which the grid needs its proxy or the
    // collector would not see it.
    if (RValue_HoldsRef(cell) || RValue_HoldsRef(value) || DS_IsCollected(value)) return false;
    *cell = *value;
    return true;
}

// The op on two plain numbers (or a plain store), as Apply does it, in line; false for anything
// else, left to Apply.
inline bool PlainApply(RValue* cell, const RValue* value, Op op) {
    if (op == OP_SET) return PlainStore(cell, value);
    if (RValue_Kind(cell) != KIND_NUMBER || RValue_Kind(value) != KIND_NUMBER) return false;
    // The answer comes from the numbers of both sides before the cell is overwritten, so value may
    // be the cell itself.
    RValue_SetReal(cell, op == OP_ADD ? cell->real + value->real : cell->real * value->real);
    return true;
}

// The general form of one cell's operation, for every mix of kinds; PlainApply must give the same
// results for the pairs it takes. value may come from this grid, as Store allows dst and src to be
// the same.
void Apply(CDS_Grid* grid, RValue* cell, const RValue* value, Op op) {
    const bool cellText = cell->kind == KIND_STRING, valueText = value->kind == KIND_STRING;
    switch (op) {
        case OP_SET:
            if (!PlainStore(cell, value)) grid->Store(DS_TYPE_GRID, cell, value);
            return;
        case OP_ADD:
            // Two strings are joined, so "ab" plus "c" gives "abc". The joined text is a separate
            // buffer because a points into the cell that RValue_SetString is about to overwrite.
            if (cellText && valueText) {
                // Built to its full length: no fixed buffer to overrun.
                const char* a = RValue_GetString(cell);
                const char* b = RValue_GetString(value);
                std::string joined = std::string(a ? a : "") + (b ? b : "");
                RValue_SetString(cell, joined.c_str());
            } else if (RValue_Kind(cell) == KIND_OBJECT || RValue_Kind(value) == KIND_OBJECT || cellText != valueText) {
                // With a struct on either side, or text on just one, there is no sum to form and
                // the value replaces the cell: adding "c" to a cell holding 5 leaves "c", and
                // adding 5 to "c" leaves 5.
                grid->Store(DS_TYPE_GRID, cell, value);
            } else {
                double sum = RValue_AsReal(cell) + RValue_AsReal(value);
                RValue_SetReal(cell, sum);
            }
            return;
        case OP_MULTIPLY:
            // Text has no product, so when either side is a string the cell keeps what it had.
            if (cellText || valueText) return;
            {
                double product = RValue_AsReal(cell) * RValue_AsReal(value);
                RValue_SetReal(cell, product);
            }
            return;
    }
}

struct Range {
    int32_t x1, y1, x2, y2;  // inclusive; empty when x1 > x2 or y1 > y2
};

// The corners may come in either order and lie outside the grid. On a 4x4 grid (5,1)-(2,9) becomes
// x 2..3, y 1..3. A region wholly outside comes back empty by the Range rule: x 6..8 on width 4
// gives x1=6, x2=3.
Range ClipRegion(const CDS_Grid* g, double ax1, double ay1, double ax2, double ay2) {
    auto toInt = [](double d) {
        // Converting a double outside the int32 range is undefined, so the limits are tested
        // first. The negated comparison is true for NaN as well, which therefore becomes
        // INT32_MIN.
        if (!(d > -2147483648.0)) return INT32_MIN;
        if (!(d < 2147483647.0)) return INT32_MAX;
        return static_cast<int32_t>(d);
    };
    int32_t x1 = toInt(ax1), y1 = toInt(ay1), x2 = toInt(ax2), y2 = toInt(ay2);
    return {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0), std::min(std::max(x1, x2), g->width - 1),
            std::min(std::max(y1, y2), g->height - 1)};
}

struct Disk {
    double xm, ym, r;
    Range box;
    // Tests the cell's integer coordinates against the circle, with the rim included. For centre
    // (2,2) and r 1.5, r*r is 2.25: cell (1,1) at squared distance 2 is in, cell (0,2) at 4 is
    // out.
    bool Contains(int32_t x, int32_t y) const { return (x - xm) * (x - xm) + (y - ym) * (y - ym) <= r * r; }
};

// The box only bounds the search and Contains decides each cell. Centre (2,2) with r 1.5 spans
// floor(0.5)=0 to ceil(3.5)=4 on both axes. The lower clamp is -1 rather than 0 so that a disk
// wholly left of or above the grid ends at -1, before its start at 0, and stays empty.
Disk ClipDisk(const CDS_Grid* g, double xm, double ym, double r) {
    auto clampInt = [](double d) { return static_cast<int32_t>(std::clamp(d, -1.0, 2147483647.0)); };
    Range box{std::max(clampInt(std::floor(xm - r)), 0), std::max(clampInt(std::floor(ym - r)), 0),
              std::min(clampInt(std::ceil(xm + r)), g->width - 1), std::min(clampInt(std::ceil(ym + r)), g->height - 1)};
    if (std::isnan(xm) || std::isnan(ym) || std::isnan(r)) box = {0, 0, -1, -1};
    return {xm, ym, r, box};
}

// Visits the cells of a range (and the disk, when given): columns ascending, rows ascending within
// a column. The visitor answers false to stop.
template <typename Visit>
void ForEach(CDS_Grid* g, const Range& r, const Disk* disk, Visit visit) {
    // Cells are stored row by row but visited column by column. The order is part of the result:
    // Find returns the first match and Extreme keeps the first of equal cells. The range must
    // already be clipped, as Cell tests nothing.
    for (int32_t x = r.x1; x <= r.x2; ++x)
        for (int32_t y = r.y1; y <= r.y2; ++y)
            if (!disk || disk->Contains(x, y))
                if (!visit(x, y, g->Cell(x, y))) return;
}

// Gives the slot index along with the grid, for callers that empty the slot or log the index;
// GridArg serves the rest. n must be 0 or 1, because missing stands in for just two arguments.
bool GridArgIndex(int argc, RValue* args, int n, CDS_Grid** grid, int32_t* index) {
    RValue missing[2];
    RValue_InitUndefined(&missing[0]);
    RValue_InitUndefined(&missing[1]);
    *index = Arg_GetRefIndex(n < argc ? args : missing, n, REF_DS_GRID, g_DsGrids.count,
                             reinterpret_cast<void* const*>(g_DsGrids.slots), false, false);
    *grid = g_DsGrids.Get(*index);
    return *grid != nullptr;
}
CDS_Grid* GridArg(int argc, RValue* args, int n = 0) { return DS_Resolve(g_DsGrids, REF_DS_GRID, argc, args, n); }

void OutOfBounds(const char* what, int32_t index, const CDS_Grid* g, int32_t x, int32_t y) {
    g_DebugConsole->Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", index, what, x, y, g->width,
                           g->height);
}

// Both script and compiled creation come through here. The product is taken in 64 bits, since
// 65536 x 65536 would wrap to 0 in 32. With the limit at 2^28 cells, 16384 x 16384 is accepted and
// 16384 x 16385 is reported. A zero width or height is valid and makes a grid without cells.
int32_t CreateGrid(int32_t w, int32_t h) {
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxCells) {
        Error_Report("ds_grid_create :: invalid ds_grid size (%d, %d)", w, h);
        return -1;
    }
    return g_DsGrids.Insert(new CDS_Grid(w, h));
}

void F_GridCreate(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    RValue_InitInt64(&result, Ref_Make(REF_DS_GRID, CreateGrid(a.Int32(0), a.Int32(1))));
    // The handle is written as an int64 first and relabelled afterwards, because the initialiser
    // sets the kind itself. A refused size yields a handle that carries index -1.
    result.kind = KIND_REF;
}

void F_GridDestroy(BUILTIN_PARAMS) {
    CDS_Grid* g;
    int32_t index;
    if (!GridArgIndex(argc, args, 0, &g, &index)) return;
    // The slot is emptied before the grid is deleted, so no lookup by this index can reach it
    // while its cells are being released. The index may then be given to the next grid created.
    g_DsGrids.Release(index);
    delete g;
}

void F_GridClear(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    for (int32_t y = 0; y < g->height; ++y)
        for (int32_t x = 0; x < g->width; ++x) g->Store(DS_TYPE_GRID, g->Cell(x, y), a.At(1));
}

void F_GridCopy(BUILTIN_PARAMS) {
    CDS_Grid* dst = GridArg(argc, args, 0);
    if (!dst) return;
    CDS_Grid* src = GridArg(argc, args, 1);
    // Copying a grid onto itself must stop here: the Resize(0, 0) below would empty the source
    // before it was read.
    if (!src || src == dst) return;
    if (src->proxy) dst->EnsureProxy(DS_TYPE_GRID);
    // Resizing to nothing releases every old cell and leaves cells null, so the new block can be
    // assigned without losing the old one. StoreNew needs exactly such storage, with nothing in it
    // to release.
    dst->Resize(0, 0);
    dst->cells = NewCells(src->width, src->height);
    dst->width = src->width;
    dst->height = src->height;
    if (dst->cells)
        for (int64_t i = 0, n = int64_t(src->width) * src->height; i < n; ++i)
            dst->StoreNew(DS_TYPE_GRID, &dst->cells[i], &src->cells[i]);
}

void F_GridResize(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    int32_t w = a.Int32(1), h = a.Int32(2);
    // Past the cell limit the grid keeps its size and contents, and unlike creation nothing is
    // reported.
    if (int64_t(std::max(w, 0)) * std::max(h, 0) > kMaxCells) return;
    g->Resize(w, h);
}

void F_GridWidth(BUILTIN_PARAMS) {
    if (CDS_Grid* g = GridArg(argc, args)) RValue_InitReal(&result, g->width);
}
void F_GridHeight(BUILTIN_PARAMS) {
    if (CDS_Grid* g = GridArg(argc, args)) RValue_InitReal(&result, g->height);
}

// The cell (grid, x, y) names, or null outside the grid (logged by the bounds-testing forms).
RValue* CellArg(const FnArgs& a, int argc, RValue* args, bool checked, const char* what, CDS_Grid** grid) {
    int32_t index;
    if (!GridArgIndex(argc, args, 0, grid, &index)) return nullptr;
    int32_t x = a.Int32(1), y = a.Int32(2);
    if ((*grid)->Inside(x, y)) return (*grid)->Cell(x, y);
    if (checked) OutOfBounds(what, index, *grid, x, y);
    return nullptr;
}

// The cell a grid handle and two plain numbers inside it name, the common read; null for anything
// else, which the general readers then take.
RValue* PlainCell(int argc, const RValue* args, CDS_Grid** grid) {
    if (argc < 3 || RValue_Kind(&args[0]) != KIND_REF || Ref_Type(args[0].i64) != REF_DS_GRID ||
        RValue_Kind(&args[1]) != KIND_NUMBER || RValue_Kind(&args[2]) != KIND_NUMBER)
        return nullptr;
    CDS_Grid* g = g_DsGrids.Get(Ref_Index(args[0].i64));
    const double x = args[1].real, y = args[2].real;
    // The range test is made on the doubles, so NaN and huge numbers fail before the conversion
    // below could be undefined. Inside the range the conversion drops the fraction: 2.9 names
    // column 2, while -0.5 fails here and goes to the general reader.
    if (!g || !(x >= 0 && x < g->width && y >= 0 && y < g->height)) return nullptr;
    *grid = g;
    return g->Cell(int32_t(x), int32_t(y));
}

// When no cell is found, result is left as the caller prepared it.
void Get(RValue& result, int argc, RValue* args, bool checked) {
    CDS_Grid* g;
    if (const RValue* cell = PlainCell(argc, args, &g)) return DS_CopyOut(&result, cell);
    FnArgs a(argc, args);
    if (RValue* cell = CellArg(a, argc, args, checked, "reading", &g)) DS_CopyOut(&result, cell);
}
void F_GridGetChecked(BUILTIN_PARAMS) { Get(result, argc, args, true); }
void F_GridGetPlain(BUILTIN_PARAMS) { Get(result, argc, args, false); }

// The op on one cell; the result is the cell's old value (post) or the value (pre).
void CellOp(RValue& result, int argc, RValue* args, Op op, bool checked, bool pre, bool post) {
    FnArgs a(argc, args);
    CDS_Grid* g;
    RValue* cell = PlainCell(argc, args, &g);
    if (!cell) cell = CellArg(a, argc, args, checked, "writing", &g);
    if (!cell) return;
    // The old value has to be copied out before Apply overwrites it. The pre form returns argument
    // 3 as given, not the cell read back.
    if (post) DS_CopyOut(&result, cell);
    if (pre) DS_CopyOut(&result, a.At(3));
    Apply(g, cell, a.At(3), op);
}
void F_GridSetChecked(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_SET, true, false, false); }
void F_GridSetPlain(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_SET, false, false, false); }
void F_GridSetPre(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_SET, true, true, false); }
void F_GridSetPost(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_SET, true, false, true); }
void F_GridAdd(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_ADD, true, false, false); }
void F_GridMultiply(BUILTIN_PARAMS) { CellOp(result, argc, args, OP_MULTIPLY, true, false, false); }

// The cells selected by a region (x1, y1, x2, y2) or a disk (xm, ym, r) given from argument 1.
struct Area {
    Range box;
    Disk disk;
    bool round;
    // AreaOp and Find read their value from here: grid, four corners, then argument 5 for a
    // region; grid, centre, radius, then argument 4 for a disk.
    int valueArg;  // the argument after the area
};
Area AreaArg(const FnArgs& a, const CDS_Grid* g, bool disk) {
    if (disk) {
        Disk d = ClipDisk(g, a.Real(1), a.Real(2), a.Real(3));
        return {d.box, d, true, 4};
    }
    // The disk is left blank for a region; round is false, so ForEachIn passes null and Contains
    // is never asked.
    return {ClipRegion(g, a.Real(1), a.Real(2), a.Real(3), a.Real(4)), {}, false, 5};
}
template <typename Visit>
void ForEachIn(CDS_Grid* g, const Area& area, Visit visit) {
    ForEach(g, area.box, area.round ? &area.disk : nullptr, visit);
}

void AreaOp(int argc, RValue* args, Op op, bool disk) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    Area area = AreaArg(a, g, disk);
    RValue held;  // the value may be a cell of this grid
    // The copy has its own reference, which keeps the value alive while cells release theirs
    // during the walk; it is given up once the walk ends.
    RValue_Copy(&held, a.At(area.valueArg));
    ForEachIn(g, area, [&](int32_t, int32_t, RValue* cell) {
        // Numbers over numbers are finished in line. Apply sees just the cells PlainApply
        // declined, which it must have left unchanged.
        if (!PlainApply(cell, &held, op)) Apply(g, cell, &held, op);
        return true;
    });
    RValue_Free(&held);
}
void F_GridSetRegion(BUILTIN_PARAMS) { AreaOp(argc, args, OP_SET, false); }
void F_GridAddRegion(BUILTIN_PARAMS) { AreaOp(argc, args, OP_ADD, false); }
void F_GridMultiplyRegion(BUILTIN_PARAMS) { AreaOp(argc, args, OP_MULTIPLY, false); }
void F_GridSetDisk(BUILTIN_PARAMS) { AreaOp(argc, args, OP_SET, true); }
void F_GridAddDisk(BUILTIN_PARAMS) { AreaOp(argc, args, OP_ADD, true); }
void F_GridMultiplyDisk(BUILTIN_PARAMS) { AreaOp(argc, args, OP_MULTIPLY, true); }

// A region walk by cell index: `lines` lines of `length` cells, each step given for both grids.
struct RegionWalk {
    // The first and step fields are cell indexes, not coordinates, and steps may be negative.
    // Outer steps lead from the start of one line to the start of the next, inner steps from cell
    // to cell within a line.
    int64_t lines, length, srcFirst, dstFirst, srcOuter, dstOuter, srcInner, dstInner;
};

// One walk per op, so that each op's plain case is a loop of its own.
template <Op op>
void WalkRegion(CDS_Grid* dst, const CDS_Grid* src, const RegionWalk& walk) {
    RValue* const target = dst->cells;
    const RValue* const source = src->cells;
    for (int64_t line = 0; line < walk.lines; ++line) {
        int64_t from = walk.srcFirst + line * walk.srcOuter, to = walk.dstFirst + line * walk.dstOuter;
        for (int64_t i = 0; i < walk.length; ++i, from += walk.srcInner, to += walk.dstInner) {
            if (PlainApply(&target[to], &source[from], op)) continue;
            RValue value;
            // dst and src may be one grid, and with no offset even the same cell. The local copy
            // holds a reference of its own, so the value survives when Apply releases the target's
            // old contents.
            RValue_Copy(&value, &source[from]);
            Apply(dst, &target[to], &value, op);
            RValue_Free(&value);
        }
    }
}

void GridRegionOp(int argc, RValue* args, Op op) {
    FnArgs a(argc, args);
    CDS_Grid* dst = GridArg(argc, args, 0);
    if (!dst) return;
    CDS_Grid* src = GridArg(argc, args, 1);
    if (!src) return;
    // The region is clipped to the source before it is placed, so the clipped corner is what lands
    // on (xpos, ypos): a region starting at x -2 puts source column 0 at xpos.
    Range r = ClipRegion(src, a.Real(2), a.Real(3), a.Real(4), a.Real(5));
    int64_t xpos = a.Int32(6), ypos = a.Int32(7);
    int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    // Columns that would land left of the destination are cut from the source side. Region 0..3
    // placed at -1 becomes source columns 1..3 placed at 0. Rows are treated the same way below.
    if (xpos < 0) {
        x1 -= xpos;
        xpos = 0;
    }
    if (ypos < 0) {
        y1 -= ypos;
        ypos = 0;
    }
    // From here a source cell (x, y) always maps to (x + dx, y + dy), and the far ends are cut so
    // that the mapped cell stays inside dst. With x1=1 and xpos=0, dx is -1, so on a 5 wide dst x2
    // may reach 4+1=5.
    const int64_t dx = xpos - x1, dy = ypos - y1;
    x2 = std::min(x2, dst->width - 1 - dx);
    y2 = std::min(y2, dst->height - 1 - dy);
    if (x1 > x2 || y1 > y2) return;
    // A source with a proxy may hold collected values, so the destination gets its own before any
    // are stored. It waits until here so that an empty region changes nothing.
    if (src->proxy) dst->EnsureProxy(DS_TYPE_GRID);
    // Walk away from the destination on both axes, so an overlapping copy reads each cell before
    // writing it (whichever axis is outer: a cell's source lies further along the walk). The
    // clipping above keeps every source and target cell inside its grid, so the walk steps
    // through the cells by index; the longer axis is the inner one, so each line's set-up is paid
    // least often.
    const int64_t xStep = dx > 0 ? -1 : 1, yStep = dy > 0 ? -1 : 1;
    const int64_t columns = x2 - x1 + 1, rows = y2 - y1 + 1;
    // Example on one grid: columns 0..2 moved right by 1 start at x2, writing 3 from 2, 2 from 1,
    // then 1 from 0. Starting at x1 would overwrite column 1 before it was read and spread column
    // 0 across the row.
    const int64_t xStart = dx > 0 ? x2 : x1, yStart = dy > 0 ? y2 : y1;
    const int64_t srcDown = int64_t(src->width) * yStep, dstDown = int64_t(dst->width) * yStep;
    const bool alongRows = columns >= rows;
    RegionWalk walk;
    walk.lines = alongRows ? rows : columns;
    walk.length = alongRows ? columns : rows;
    walk.srcInner = alongRows ? xStep : srcDown;
    walk.dstInner = alongRows ? xStep : dstDown;
    walk.srcOuter = alongRows ? srcDown : xStep;
    walk.dstOuter = alongRows ? dstDown : xStep;
    // Example with 5x5 grids, region (0,0)-(3,3) placed at (-1,2): source columns 1..3 and rows
    // 0..2 remain, dx=-1, dy=2. The walk goes upward from row 2, so srcFirst is 1+2*5=11, dstFirst
    // is 0+4*5=20, and both outer steps are -5.
    walk.srcFirst = xStart + yStart * src->width;
    walk.dstFirst = xStart + dx + (yStart + dy) * dst->width;
    switch (op) {
        case OP_SET: return WalkRegion<OP_SET>(dst, src, walk);
        case OP_ADD: return WalkRegion<OP_ADD>(dst, src, walk);
        case OP_MULTIPLY: return WalkRegion<OP_MULTIPLY>(dst, src, walk);
    }
}
void F_GridSetGridRegion(BUILTIN_PARAMS) { GridRegionOp(argc, args, OP_SET); }
void F_GridAddGridRegion(BUILTIN_PARAMS) { GridRegionOp(argc, args, OP_ADD); }
void F_GridMultiplyGridRegion(BUILTIN_PARAMS) { GridRegionOp(argc, args, OP_MULTIPLY); }

void F_GridGetSum(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    double sum = 0;
    ForEachIn(g, AreaArg(a, g, false), [&](int32_t, int32_t, RValue* cell) {
        // Every cell goes through the argument reader here, whereas the mean and the disk forms
        // skip cells that are not plain numbers. An empty region gives 0.
        sum += Arg_ReadReal(cell, 0);
        return true;
    });
    RValue_InitReal(&result, sum);
}

// The sum (or mean) of the cells holding plain numbers.
void NumberSum(RValue& result, int argc, RValue* args, bool disk, bool mean) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    double sum = 0;
    int64_t n = 0;
    ForEachIn(g, AreaArg(a, g, disk), [&](int32_t, int32_t, RValue* cell) {
        if (cell->kind == KIND_NUMBER) {
            sum += cell->real;
            ++n;
        }
        return true;
    });
    // Only counted cells divide the sum: 2, "a" and 4 give 6/2=3. With no number in the area the
    // mean is 0, not a division by zero.
    RValue_InitReal(&result, mean ? (n ? sum / double(n) : 0) : sum);
}
void F_GridGetMean(BUILTIN_PARAMS) { NumberSum(result, argc, args, false, true); }
void F_GridGetDiskSum(BUILTIN_PARAMS) { NumberSum(result, argc, args, true, false); }
void F_GridGetDiskMean(BUILTIN_PARAMS) { NumberSum(result, argc, args, true, true); }

// The candidate points into the grid and nothing is written during the walk, so one copy at the
// end is enough. An empty area leaves result untouched.
void Extreme(RValue& result, int argc, RValue* args, bool disk, bool max, const char* name) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    RValue* candidate = nullptr;
    bool mixed = false;
    ForEachIn(g, AreaArg(a, g, disk), [&](int32_t, int32_t, RValue* cell) {
        if (!candidate) {
            candidate = cell;
            return true;
        }
        // Comparing with the current candidate is enough to notice a mix, since the first cell of
        // the other sort always differs from it. The flag gives one warning after the walk instead
        // of one per cell.
        if ((candidate->kind == KIND_STRING) != (cell->kind == KIND_STRING)) mixed = true;
        int32_t c = DS_Compare(candidate, cell);
        // Equal cells never replace the candidate, so the first visited wins. The maximum also
        // moves on to a cell that cannot be compared with the candidate.
        if (max ? (c == -1 || c == COMPARE_NOT_COMPARABLE) : c > 0) candidate = cell;
        return true;
    });
    if (mixed && ErrorChecksEnabled)
        g_DebugConsole->Output("Warning:: %s called on grid with mix of strings and numerical values\n", name);
    if (candidate) DS_CopyOut(&result, candidate);
}
void F_GridGetMax(BUILTIN_PARAMS) { Extreme(result, argc, args, false, true, "ds_grid_get_max"); }
void F_GridGetMin(BUILTIN_PARAMS) { Extreme(result, argc, args, false, false, "ds_grid_get_min"); }
void F_GridGetDiskMax(BUILTIN_PARAMS) { Extreme(result, argc, args, true, true, "ds_grid_get_disk_max"); }
void F_GridGetDiskMin(BUILTIN_PARAMS) { Extreme(result, argc, args, true, false, "ds_grid_get_disk_min"); }

enum Search { FIND_EXISTS, FIND_X, FIND_Y };

// The first cell in visiting order equal to the value after the area.
void Find(RValue& result, int argc, RValue* args, bool disk, Search what) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    Area area = AreaArg(a, g, disk);
    const RValue* value = a.At(area.valueArg);
    int32_t fx = -1, fy = -1;
    ForEachIn(g, area, [&](int32_t x, int32_t y, RValue* cell) {
        if (DS_Compare(cell, value) != 0) return true;
        fx = x;
        fy = y;
        return false;
    });
    // Without a match fx and fy are still -1: the exists form gives 0 and the position forms give
    // -1. As columns are walked first, a value at both (2,0) and (1,3) is found at (1,3).
    RValue_InitReal(&result, what == FIND_EXISTS ? (fx >= 0 ? 1 : 0) : what == FIND_X ? fx : fy);
}
void F_GridValueExists(BUILTIN_PARAMS) { Find(result, argc, args, false, FIND_EXISTS); }
void F_GridValueX(BUILTIN_PARAMS) { Find(result, argc, args, false, FIND_X); }
void F_GridValueY(BUILTIN_PARAMS) { Find(result, argc, args, false, FIND_Y); }
void F_GridValueDiskExists(BUILTIN_PARAMS) { Find(result, argc, args, true, FIND_EXISTS); }
void F_GridValueDiskX(BUILTIN_PARAMS) { Find(result, argc, args, true, FIND_X); }
void F_GridValueDiskY(BUILTIN_PARAMS) { Find(result, argc, args, true, FIND_Y); }

void F_GridShuffle(BUILTIN_PARAMS) {
    CDS_Grid* g = GridArg(argc, args);
    // A grid without cells stops here, so Random_Int is not asked for a number below 0.
    if (!g || !g->cells) return;
    // Eight random swaps per cell: a 4x3 grid makes 96. The count, and the order of the four draws
    // in each step, decide what a given random state produces, so changing either changes the
    // shuffle.
    for (int64_t s = 0, n = 8 * int64_t(g->width) * g->height; s < n; ++s) {
        uint32_t x1 = Random_Int(g->width), x2 = Random_Int(g->width);
        uint32_t y1 = Random_Int(g->height), y2 = Random_Int(g->height);
        if (!g->Inside(int32_t(x1), int32_t(y1)) || !g->Inside(int32_t(x2), int32_t(y2))) continue;
        // A swap exchanges whole values, so each reference keeps exactly one owner and nothing
        // needs to be counted or released.
        if (x1 != x2 || y1 != y2) std::swap(*g->Cell(int32_t(x1), int32_t(y1)), *g->Cell(int32_t(x2), int32_t(y2)));
    }
}

void F_GridSort(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Grid* g = GridArg(argc, args);
    if (!g) return;
    int32_t column = a.Int32(1);
    const int32_t dir = a.Bool(2) ? 1 : -1;
    // One row or none is already in order. The column test also rules out a grid of zero width, so
    // cells exist from here on.
    if (column < 0 || column >= g->width || g->height < 2) return;
    // Rows are ordered by their numbers, then the cells are rebuilt once.
    const int32_t n = g->height;
    // Here a and b are row numbers and hide the FnArgs above. Only the chosen column is compared,
    // with dir reversing the answer for descending order. Column values 3, 1, 2 sorted ascending
    // give the order 1, 2, 0. Rows that compare equal keep their order in both directions.
    std::vector<int32_t> order = DS_SortOrder(n, [&](int32_t a, int32_t b) {
        return DS_Compare(g->Cell(column, a), g->Cell(column, b)) * dir < 0;
    });
    // Whole rows are moved as raw bytes, out and back, without touching reference counts. That
    // balances because order names each row exactly once, so every value ends in a single cell.
    std::vector<RValue> rebuilt(size_t(g->width) * size_t(n));
    for (int32_t y = 0; y < n; ++y)
        std::memcpy(static_cast<void*>(&rebuilt[size_t(y) * size_t(g->width)]), g->Cell(0, order[size_t(y)]),
                    sizeof(RValue) * size_t(g->width));
    std::memcpy(static_cast<void*>(g->cells), rebuilt.data(), sizeof(RValue) * rebuilt.size());
}

}  // namespace

// ---- Direct forms ------------------------------------------------------------------------------

int32_t TXL_ds_grid_create(int32_t w, int32_t h) { return CreateGrid(w, h); }

RValue* TXL_ds_grid_get(RValue* result, int32_t index, int32_t x, int32_t y) {
    // Set first, so that every early return hands back undefined. Whatever result held is not
    // released, so callers must pass storage that owns nothing.
    RValue_InitUndefined(result);
    CDS_Grid* g;
    if (ErrorChecksEnabled) {
        g = g_DsGrids.Get(index);
        if (!g) {
            // With checks on, a missing grid is an error report while a place outside the grid is
            // just a console line; with checks off both return quietly.
            Error_Report("Data structure with index does not exist.");
            return result;
        }
        if (!g->Inside(x, y)) {
            OutOfBounds("reading", index, g, x, y);
            return result;
        }
    } else {
        // As unsigned, a negative index becomes a huge one, so this single comparison rejects both
        // ends of the range.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(g_DsGrids.count)) return result;
        g = g_DsGrids.slots[index];
        if (!g || !g->Inside(x, y)) return result;
    }
    RValue_Copy(result, g->Cell(x, y));
    return result;
}

void TXL_ds_grid_set(int32_t index, int32_t x, int32_t y, const RValue* value) {
    CDS_Grid* g;
    if (ErrorChecksEnabled) {
        g = g_DsGrids.Get(index);
        if (!g) {
            Error_Report("Data structure with index does not exist.");
            return;
        }
        if (!g->Inside(x, y)) {
            OutOfBounds("writing", index, g, x, y);
            return;
        }
    } else {
        // A slot past the count or an empty one is passed over: a stale index never crashes.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(g_DsGrids.count)) return;
        g = g_DsGrids.slots[index];
        if (!g || !g->Inside(x, y)) return;
    }
    RValue* cell = g->Cell(x, y);
    // A grid with a proxy takes the longer way even for numbers. Store releases what the cell held
    // and takes a reference to the new value.
    if (!RValue_HoldsRef(cell) && !RValue_HoldsRef(value) && !g->proxy) {
        *cell = *value;  // plain numbers: no references to move
        return;
    }
    g->Store(DS_TYPE_GRID, cell, value);
}

// Only these two names change form by rebinding. The direct forms read the flag on each call, and
// the add, multiply, pre and post forms always log a place outside the grid.
void DS_SetErrorChecks(bool enabled) {
    ErrorChecksEnabled = enabled;
    Function_Replace("ds_grid_get", enabled ? F_GridGetChecked : F_GridGetPlain);
    Function_Replace("ds_grid_set", enabled ? F_GridSetChecked : F_GridSetPlain);
}

void DS_FreeAllGrids() { g_DsGrids.DeleteAll(); }

void DS_RegisterGridFunctions() {
    Function_Add("ds_grid_create", F_GridCreate, 2, true);
    Function_Add("ds_grid_destroy", F_GridDestroy, 1, true);
    Function_Add("ds_grid_clear", F_GridClear, 2, true);
    Function_Add("ds_grid_copy", F_GridCopy, 2, true);
    Function_Add("ds_grid_resize", F_GridResize, 3, true);
    Function_Add("ds_grid_width", F_GridWidth, 1, true);
    Function_Add("ds_grid_height", F_GridHeight, 1, true);
    // Registration picks the form by the current flag, so checks set before this point are
    // respected.
    Function_Add("ds_grid_get", ErrorChecksEnabled ? F_GridGetChecked : F_GridGetPlain, 3, true);
    Function_Add("ds_grid_set", ErrorChecksEnabled ? F_GridSetChecked : F_GridSetPlain, 4, true);
    Function_Add("ds_grid_set_pre", F_GridSetPre, 4, true);
    Function_Add("ds_grid_set_post", F_GridSetPost, 4, true);
    Function_Add("ds_grid_add", F_GridAdd, 4, true);
    Function_Add("ds_grid_multiply", F_GridMultiply, 4, true);
    // The counts follow AreaArg: six arguments for grid, four corners and value, five for grid,
    // centre, radius and value. The value is the last argument in both.
    Function_Add("ds_grid_set_region", F_GridSetRegion, 6, true);
    Function_Add("ds_grid_add_region", F_GridAddRegion, 6, true);
    Function_Add("ds_grid_multiply_region", F_GridMultiplyRegion, 6, true);
    Function_Add("ds_grid_set_disk", F_GridSetDisk, 5, true);
    Function_Add("ds_grid_add_disk", F_GridAddDisk, 5, true);
    Function_Add("ds_grid_multiply_disk", F_GridMultiplyDisk, 5, true);
    Function_Add("ds_grid_set_grid_region", F_GridSetGridRegion, 8, true);
    Function_Add("ds_grid_add_grid_region", F_GridAddGridRegion, 8, true);
    Function_Add("ds_grid_multiply_grid_region", F_GridMultiplyGridRegion, 8, true);
    Function_Add("ds_grid_get_sum", F_GridGetSum, 5, true);
    Function_Add("ds_grid_get_mean", F_GridGetMean, 5, true);
    Function_Add("ds_grid_get_max", F_GridGetMax, 5, true);
    Function_Add("ds_grid_get_min", F_GridGetMin, 5, true);
    Function_Add("ds_grid_get_disk_sum", F_GridGetDiskSum, 4, true);
    Function_Add("ds_grid_get_disk_mean", F_GridGetDiskMean, 4, true);
    Function_Add("ds_grid_get_disk_max", F_GridGetDiskMax, 4, true);
    Function_Add("ds_grid_get_disk_min", F_GridGetDiskMin, 4, true);
    Function_Add("ds_grid_value_exists", F_GridValueExists, 6, true);
    Function_Add("ds_grid_value_x", F_GridValueX, 6, true);
    Function_Add("ds_grid_value_y", F_GridValueY, 6, true);
    Function_Add("ds_grid_value_disk_exists", F_GridValueDiskExists, 5, true);
    Function_Add("ds_grid_value_disk_x", F_GridValueDiskX, 5, true);
    Function_Add("ds_grid_value_disk_y", F_GridValueDiskY, 5, true);
    Function_Add("ds_grid_shuffle", F_GridShuffle, 1, true);
    Function_Add("ds_grid_sort", F_GridSort, 3, true);
    // These names must be registered before DS_RegisterTextFunctions runs, as it puts the real
    // bodies over them.
    Function_Add("ds_grid_write", Function_NotImplemented, 1, true);
    Function_Add("ds_grid_read", Function_NotImplemented, 2, true);
    Function_Add("ds_grid_to_mp_grid", Function_NotImplemented, -1, true);
}
