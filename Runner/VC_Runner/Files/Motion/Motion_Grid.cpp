/*
 * Keeps occupancy grids in numbered slots and finds routes through them with a breadth-first
 * flood. A cell is 0 when free and negative when blocked; positive values are step numbers that
 * live only during a search and are wiped before it returns. Rectangles, instances or a data grid
 * fill the cells, and a route that is found becomes the points of a path. Grids are reached by
 * index through MPGrid_Get, which gives null for an empty slot. All grids share one search queue,
 * so searches must not overlap.
 */
#include "Motion_Grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Code_Error.h"
#include "Code_Method.h"
#include "Console.h"
#include "Function_DS.h"
#include "Game_Load.h"
#include "Graphics_Primitive.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Path_Class.h"

namespace {

// Owns the grids. A destroyed grid leaves a null slot behind, so the indices of the others stay
// valid.
std::vector<std::unique_ptr<CGrid>> s_grids;

// The search queue shared by all grids: a ring of cell indices that doubles when full and is kept
// between searches.
struct CellQueue {
    // The size is a power of two, 4096 and then its doublings, which is what lets the mask of size
    // - 1 wrap the indices.
    std::vector<int32_t> ring;
    size_t head = 0, count = 0;

    void Reset() {
        if (ring.empty()) ring.resize(4096);
        head = count = 0;
    }
    void Push(int32_t cell) {
        // Grows one short of full: with 4096 slots, the push that finds 4095 entries doubles the
        // ring to 8192. The entries are copied oldest first, so the head restarts at 0 and the
        // order is kept.
        if (count + 1 >= ring.size()) {
            std::vector<int32_t> grown(ring.size() * 2);
            for (size_t i = 0; i < count; ++i) grown[i] = ring[(head + i) & (ring.size() - 1)];
            ring.swap(grown);
            head = 0;
        }
        ring[(head + count++) & (ring.size() - 1)] = cell;
    }
    // Has no test for an empty queue; the caller must see a count above 0 first.
    int32_t Pop() {
        const int32_t cell = ring[head];
        head = (head + 1) & (ring.size() - 1);
        --count;
        return cell;
    }
} s_queue;

// A skeleton collides through its pose, never through its box alone.
bool SkeletonWithoutMask(const CInstance* instance) {
    auto info = Collision_SpriteServices().spriteInfo;
    CollisionSpriteInfo sprite;
    return instance->m_maskIndex < 0 && instance->m_spriteIndex >= 0 && info && info(instance->m_spriteIndex, &sprite) &&
           sprite.kind == COLLISION_KIND_SKELETON;
}

// With cells 16 wide, an offset of -15 gives 0 and -16 gives -1, so a point less than one cell
// before the grid's edge counts as the first column or row. Callers subtract in 64 bits, so far
// coordinates don't overflow, and the clamp keeps the cast in range.
int32_t Floor0(int64_t numerator, int32_t denominator) {
    return int32_t(std::clamp<int64_t>(numerator / denominator, INT32_MIN, INT32_MAX));  // truncates toward zero
}

}  // namespace

// Needs positive sizes, which MPGrid_Create has checked: the cell sizes are divisors later on.
CGrid::CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight)
    : m_left(left), m_top(top), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_columns(columns), m_rows(rows),
      m_cells(size_t(columns) * size_t(rows), 0) {}

void CGrid::ClearAll() { std::fill(m_cells.begin(), m_cells.end(), 0); }

void CGrid::SetCell(int32_t h, int32_t v, int32_t value) {
    if (h >= 0 && h < m_columns && v >= 0 && v < m_rows) Cell(h, v) = value;
}

int32_t CGrid::GetCell(int32_t h, int32_t v) const {
    return h >= 0 && h < m_columns && v >= 0 && v < m_rows ? At(h, v) : -1;
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    // The corners may come in either order and both ends are included: with cells 16 wide and the
    // grid at 0, x from 10 to 32 covers columns 0 to 2. A rectangle wholly past the right or
    // bottom edge gets a start above its end, so the loops do nothing.
    const int32_t h0 = std::max(0, Floor0(int64_t(std::min(x1, x2)) - m_left, m_cellWidth));
    const int32_t h1 = std::min(m_columns - 1, Floor0(int64_t(std::max(x1, x2)) - m_left, m_cellWidth));
    const int32_t v0 = std::max(0, Floor0(int64_t(std::min(y1, y2)) - m_top, m_cellHeight));
    const int32_t v1 = std::min(m_rows - 1, Floor0(int64_t(std::max(y1, y2)) - m_top, m_cellHeight));
    for (int32_t h = h0; h <= h1; ++h)
        for (int32_t v = v0; v <= v1; ++v) Cell(h, v) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
    constexpr uint32_t kExactBoxEdges = 1u << 27;
    // Pulls the box in slightly, so an edge lying on a cell boundary does not claim the next cell.
    // With cells 16 wide, a right edge at 32 becomes 31.9999 and ends in column 1; with exact
    // edges it ends in column 2.
    const float e = (g_GameHeader.optionFlags & kExactBoxEdges) ? 0.0f : 0.0001f;
    // A stale box would mark the cells of an earlier position, so it is brought up to date before
    // its edges are read.
    if (instance->m_instFlags & INSTANCE_BBOX_DIRTY) CInstance_ComputeBBox(instance, true);
    // Truncation toward zero of a single-precision cell coordinate, kept inside int32.
    auto cellOf = [](float offset, int32_t size) {
        const float c = offset / float(size);
        // As an upper bound, -1 leaves the range empty; as a lower bound, it is raised to 0.
        if (!(c > -2.0e9f)) return int32_t(-1);  // NaN too
        return c < 2.0e9f ? int32_t(c) : INT32_MAX;
    };
    const int32_t h0 = std::max(0, cellOf(e + instance->m_bboxLeft - float(m_left), m_cellWidth));
    const int32_t h1 = std::min(m_columns - 1, cellOf(instance->m_bboxRight - e - float(m_left), m_cellWidth));
    const int32_t v0 = std::max(0, cellOf(e + instance->m_bboxTop - float(m_top), m_cellHeight));
    const int32_t v1 = std::min(m_rows - 1, cellOf(instance->m_bboxBottom - e - float(m_top), m_cellHeight));
    // The box alone decides here. A skeleton without a mask goes on to the shape test even when
    // precise was not asked for.
    if (!precise && !SkeletonWithoutMask(instance)) {
        for (int32_t h = h0; h <= h1; ++h)
            for (int32_t v = v0; v <= v1; ++v) Cell(h, v) = -1;
        return;
    }
    CollisionSpriteInfo sprite;
    const CollisionBody body = CInstance_Body(instance, &sprite);
    ICollisionMasks* masks = Collision_SpriteServices().masks;
    for (int32_t h = h0; h <= h1; ++h)
        for (int32_t v = v0; v <= v1; ++v) {
            // A blocked cell can't change any more, so the costly overlap test is skipped; this
            // helps when many instances share cells.
            if (Cell(h, v) == -1) continue;
            const float x1 = float(m_left) + float(h) * float(m_cellWidth);
            const float y1 = float(m_top) + float(v) * float(m_cellHeight);
            // The tested area stops one unit before the next cell: with the grid at 0 and cells 16
            // wide, column 1 spans 16 to 31.
            const float x2 = float(m_left) + float(h + 1) * float(m_cellWidth) - 1;
            const float y2 = float(m_top) + float(v + 1) * float(m_cellHeight) - 1;
            if (Collision_BodyOverlapsRect(body, x1, y1, x2, y2, true, masks)) Cell(h, v) = -1;
        }
}

int32_t CGrid::CellAt(int32_t x, int32_t y) const {
    const int32_t h = Floor0(int64_t(x) - m_left, m_cellWidth);
    const int32_t v = Floor0(int64_t(y) - m_top, m_cellHeight);
    if (h < 0 || h >= m_columns || v < 0 || v >= m_rows) return -1;
    // Cells are numbered down each column: with 10 rows, column 3, row 4 is 34. ComputePath relies
    // on this, stepping by the row count for left and right and by 1 for up and down.
    return h * m_rows + v;
}

bool CGrid::ComputePath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal) {
    const int32_t start = CellAt(xstart, ystart), goal = CellAt(xgoal, ygoal);
    // A start or goal outside the grid or on a blocked cell fails before any cell is numbered, and
    // the path is left as it was.
    if (start < 0 || goal < 0 || m_cells[size_t(start)] < 0 || m_cells[size_t(goal)] < 0) return false;
    const int32_t rows = m_rows, columns = m_columns;
    int32_t* cells = m_cells.data();

    // Numbering starts at 1 because 0 must go on meaning free and not yet reached.
    cells[start] = 1;
    s_queue.Reset();
    s_queue.Push(start);
    bool found = false;
    while (s_queue.count > 0) {
        const int32_t l = s_queue.Pop();
        // Cells leave the queue in the order of their numbers, so without diagonals the goal's
        // number is the fewest steps plus one.
        if (l == goal) {
            found = true;
            break;
        }
        const int32_t h = l / rows, v = l % rows, next = cells[l] + 1;
        const bool left = h > 0 && cells[l - rows] == 0;
        const bool right = h < columns - 1 && cells[l + rows] == 0;
        const bool up = v > 0 && cells[l - 1] == 0;
        const bool down = v < rows - 1 && cells[l + 1] == 0;
        // A diagonal step also needs both cells beside it to be 0, so a route can't cut the corner
        // of a blocked cell. The flags are all worked out before reach writes any number, which
        // would otherwise spoil these tests.
        const bool downLeft = diagonal && down && left && cells[l - rows + 1] == 0;
        const bool upLeft = diagonal && up && left && cells[l - rows - 1] == 0;
        const bool downRight = diagonal && down && right && cells[l + rows + 1] == 0;
        const bool upRight = diagonal && up && right && cells[l + rows - 1] == 0;
        const auto reach = [&](bool ok, int32_t cell) {
            if (!ok) return;
            // The cell is numbered as it is queued, not when it is popped, so it can't be queued
            // twice.
            cells[cell] = next;
            s_queue.Push(cell);
        };
        reach(left, l - rows);
        reach(right, l + rows);
        reach(up, l - 1);
        reach(down, l + 1);
        reach(downLeft, l - rows + 1);
        reach(upLeft, l - rows - 1);
        reach(downRight, l + rows + 1);
        reach(upRight, l + rows - 1);
    }

    if (found) {
        std::vector<CPathPoint> points{{float(xgoal), float(ygoal), 100}};
        const float w = float(m_cellWidth), hgt = float(m_cellHeight);
        int32_t at = goal;
        while (at != start) {
            // Walks back from the goal, at each step to a neighbour numbered one lower: a goal of
            // 4 leads through 3 and 2 to the start at 1. Straight neighbours are tried before
            // diagonal ones.
            const int32_t h = at / rows, v = at % rows, want = cells[at] - 1;
            // The inside test comes first, so a neighbour beyond the grid is never read.
            const auto is = [&](bool inside, int32_t cell) { return inside && cells[cell] == want; };
            // The side cells may carry numbers by now, so only a negative value closes a diagonal
            // here, unlike the test for 0 in the flood.
            const auto open = [&](int32_t cell) { return cells[cell] >= 0; };
            int32_t step = -1;
            if (is(h > 0, at - rows)) step = at - rows;
            else if (is(h < columns - 1, at + rows)) step = at + rows;
            else if (is(v > 0, at - 1)) step = at - 1;
            else if (is(v < rows - 1, at + 1)) step = at + 1;
            else if (diagonal && is(h > 0 && v < rows - 1, at - rows + 1) && open(at - rows) && open(at + 1))
                step = at - rows + 1;
            else if (diagonal && is(h < columns - 1 && v < rows - 1, at + rows + 1) && open(at + rows) && open(at + 1))
                step = at + rows + 1;
            else if (diagonal && is(h > 0 && v > 0, at - rows - 1) && open(at - rows) && open(at - 1))
                step = at - rows - 1;
            else if (diagonal && is(h < columns - 1 && v > 0, at + rows - 1) && open(at + rows) && open(at - 1))
                step = at + rows - 1;
            if (step < 0) break;  // cannot happen for a reached goal; never loop on a broken field
            at = step;
            // The start's cell centre is left out because the exact start position is added after
            // the loop. The cells between give their centres: column 2 of cells 16 wide, with the
            // grid at 0, gives x 40. A start and goal in the same cell give just two points.
            if (at != start)
                points.push_back({w * float(at / rows) + float(m_left) + w * 0.5f,
                                  hgt * float(at % rows) + float(m_top) + hgt * 0.5f, 100});
        }
        points.push_back({float(xstart), float(ystart), 100});
        std::reverse(points.begin(), points.end());
        // One rebuild of the polyline instead of one per point: the same path.
        path->Load(0, false, path->GetPrecision(), std::move(points));
    }
    // Runs whether or not the goal was reached. Numbers left behind would look like closed cells
    // to the next search; blocked cells are negative and stay.
    for (int32_t& c : m_cells)
        if (c > 0) c = 0;
    return found;
}

void CGrid::Draw() const {
    for (int32_t h = 0; h < m_columns; ++h)
        for (int32_t v = 0; v < m_rows; ++v) {
            // Only the sign counts, the same test for a blocked cell that ComputePath uses.
            const uint32_t c = At(h, v) < 0 ? 0x0000FFu : 0x008000u;
            Draw_RectangleColour(float(m_left + m_cellWidth * h), float(m_top + m_cellHeight * v),
                                 float(m_left + m_cellWidth * (h + 1)), float(m_top + m_cellHeight * (v + 1)), c, c,
                                 c, c, false);
        }
}

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                      int32_t cellHeight) {
    // The cell count is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 bits and
    // slip under the limit.
    if (columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        int64_t(columns) * rows > MPGRID_MAX_CELLS) {
        if (g_DebugConsole)
            g_DebugConsole->Output("mp_grid_create: a grid of %d x %d cells of %d x %d is refused\n", columns, rows,
                                   cellWidth, cellHeight);
        return -1;
    }
    auto grid = std::make_unique<CGrid>(left, top, columns, rows, cellWidth, cellHeight);
    // Takes the lowest empty slot first: after grid 1 of 0 to 2 is destroyed, the next one created
    // is 1 again, so an old index may come to name a new grid.
    for (size_t i = 0; i < s_grids.size(); ++i)
        if (!s_grids[i]) {
            s_grids[i] = std::move(grid);
            return int32_t(i);
        }
    s_grids.push_back(std::move(grid));
    return int32_t(s_grids.size() - 1);
}

void MPGrid_Destroy(int32_t grid) {
    if (MPGrid_Get(grid)) s_grids[size_t(grid)].reset();
}

CGrid* MPGrid_Get(int32_t grid) {
    return grid >= 0 && size_t(grid) < s_grids.size() ? s_grids[size_t(grid)].get() : nullptr;
}

bool MPGrid_Path(int32_t grid, CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                 bool diagonal) {
    CGrid* g = MPGrid_Get(grid);
    return g && path && g->ComputePath(path, xstart, ystart, xgoal, ygoal, diagonal);
}

MPGridStats MPGrid_Stats() {
    // The highest index stays -1 when no grid is alive, while the last value counts all slots,
    // empty ones included.
    MPGridStats stats{0, -1, int32_t(s_grids.size())};
    for (size_t i = 0; i < s_grids.size(); ++i)
        if (s_grids[i]) {
            ++stats.count;
            stats.maxIndex = int32_t(i);
        }
    return stats;
}

// Drops the slots as well as the grids, so numbering starts at 0 again.
void MPGrid_FreeAll() { s_grids.clear(); }

void MPGrid_ToDSGrid(int32_t grid, int32_t dsGrid) {
    CGrid* g = MPGrid_Get(grid);
    CDS_Grid* ds = g_DsGrids.Get(dsGrid);
    if (!g || !ds) return Error_Report("Invalid source or destination grid");
    // Cells are copied one to one, x as column and y as row, so both sizes must match exactly.
    if (ds->width != g->Columns() || ds->height != g->Rows())
        return Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    for (int32_t y = 0; y < g->Rows(); ++y)
        for (int32_t x = 0; x < g->Columns(); ++x) {
            RValue value;
            RValue_InitReal(&value, g->GetCell(x, y));
            TXL_ds_grid_set(dsGrid, x, y, &value);
        }
}

void MPGrid_FromDSGrid(int32_t dsGrid, int32_t grid, const RValue* function) {
    CGrid* g = MPGrid_Get(grid);
    const CDS_Grid* ds = g_DsGrids.Get(dsGrid);
    if (!g || !ds) return Error_Report("ds_grid_to_mp_grid :: Invalid source or destination grid");
    const int32_t columns = g->Columns(), rows = g->Rows();
    if (ds->width != columns || ds->height != rows)
        return Error_Report("ds_grid_to_mp_grid :: Error, grid sizes do not match");
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            // The function may destroy or resize either grid: both are looked up again each cell,
            // and the copy stops when they no longer match.
            CDS_Grid* source = g_DsGrids.Get(dsGrid);
            CGrid* target = MPGrid_Get(grid);
            if (!source || !target || source->width != columns || source->height != rows || target != g) return;
            bool blocked;
            if (!function) {
                // Any nonzero value blocks, so the -1 and 0 that MPGrid_ToDSGrid writes come back
                // as the same cells.
                blocked = RValue_AsReal(source->Cell(x, y)) != 0;
            } else {
                RValue argValues[3], answer;
                // The function gets a copy because it may destroy the grid that holds the cell.
                RValue_Copy(&argValues[0], source->Cell(x, y));
                RValue_InitReal(&argValues[1], x);
                RValue_InitReal(&argValues[2], y);
                RValue_InitUndefined(&answer);
                RValue* args[3] = {&argValues[0], &argValues[1], &argValues[2]};
                Method_Call(nullptr, nullptr, &answer, 3, function, args);
                blocked = RValue_AsBool(&answer);
                // The values are released before the check below, so stopping early leaks nothing;
                // the answer has already been read into blocked.
                for (RValue& a : argValues) RValue_Free(&a);
                RValue_Free(&answer);
                // The function may have destroyed the grid, which would leave g dangling, so it is
                // looked up once more before the write.
                if (MPGrid_Get(grid) != g) return;
            }
            g->SetCell(x, y, blocked ? -1 : 0);
        }
}
