// Motion-planning grids: a rectangle of the room cut into equal cells, each free (0) or blocked
// (-1), and the fewest-steps route between two positions written into a path. Grids live in a
// table whose empty slots are reused by the next grid made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPath;
struct CInstance;
struct RValue;

class CGrid {
public:
    CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid() = default;

    void ClearAll();
    void SetCell(int32_t h, int32_t v, int32_t value);  // outside the grid: nothing
    int32_t GetCell(int32_t h, int32_t v) const;      // outside the grid: -1
    void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    void AddInstance(CInstance* instance, bool precise);
    // False, with the path unchanged, when there is no route.
    bool ComputePath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal);
    void Draw() const;

    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }

private:
    // The cell of a room position, or -1 outside the grid.
    int32_t CellAt(int32_t x, int32_t y) const;
    int32_t& Cell(int32_t h, int32_t v) { return m_cells[size_t(h) * size_t(m_rows) + size_t(v)]; }
    int32_t At(int32_t h, int32_t v) const { return m_cells[size_t(h) * size_t(m_rows) + size_t(v)]; }

    int32_t m_left, m_top, m_cellWidth, m_cellHeight, m_columns, m_rows;
    std::vector<int32_t> m_cells;  // column by column
};

// Grids larger than this many cells are refused, as are empty ones and cells of no size.
constexpr int64_t MPGRID_MAX_CELLS = int64_t(1) << 24;

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                      int32_t cellHeight);  // -1 when refused
void MPGrid_Destroy(int32_t grid);
CGrid* MPGrid_Get(int32_t grid);
bool MPGrid_Path(int32_t grid, CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                 bool diagonal);
// Cell values to a ds_grid of the same size and back (nonzero or, with a function, a true answer
// of function(value, x, y) blocks); a missing grid or other sizes raise their messages.
void MPGrid_ToDSGrid(int32_t grid, int32_t dsGrid);
void MPGrid_FromDSGrid(int32_t dsGrid, int32_t grid, const RValue* function);
struct MPGridStats {
    int32_t count, maxIndex, tableLength;
};
MPGridStats MPGrid_Stats();
void MPGrid_FreeAll();

// The grid built-ins of the game family.
void MPGrid_RegisterFunctions();
// The body of ds_grid_to_mp_grid, over the name the data-structure family registers.
void MPGrid_RegisterDSFunctions();
