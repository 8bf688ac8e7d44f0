// What the layout stages after the parser share: cell access to the work grids, the runtime's
// number comparisons (within its tolerance) and the fit-to-box search.
#pragma once

#include <limits>

#include "Facade.h"
#include "Facade_Grid.h"
#include "Richtext_Grids.h"

#include <functional>

namespace rt {

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Cell reads are the stages' commonest operation: in line, one call of the grid reader each.
TXL_INLINE Value Cell(const Value& grid, int x, int y) { return txl::GridGet(bi::ds_grid_get, grid, x, y); }
TXL_INLINE double Num(const Value& grid, int x, int y) { return txl::GridGetReal(bi::ds_grid_get, grid, x, y); }
TXL_INLINE int Row(const Value& grid, int x, int y) { return txl::GridGetInt(bi::ds_grid_get, grid, x, y); }
inline void Put(const Value& grid, int x, int y, const Value& value) { bi::ds_grid_set({grid, x, y, value}); }
// Adds to one column of items first..last (nothing when the range is empty).
inline void AddColumn(const Value& grid, int column, int first, int last, double amount) {
    if (first <= last) bi::ds_grid_add_region({grid, first, column, last, column, amount});
}

// A grid that a stage writes past its 1000 rows widens instead of dropping the rows.
inline void Widen(const Value& grid, int rows) {
    const int width = bi::ds_grid_width(grid).Int();
    if (width < rows) bi::ds_grid_resize({grid, rows > 2 * width ? rows : 2 * width, bi::ds_grid_height(grid)});
}

// Comparisons as script code makes them: numbers within the runtime's tolerance are equal.
inline bool Less(double a, double b) { return Value(a) < Value(b); }
inline bool Greater(double a, double b) { return Value(a) > Value(b); }
inline bool AtLeast(double a, double b) { return Value(a) >= Value(b); }
inline bool Same(double a, double b) { return Value(a) == Value(b); }

// What a line pass tells the fit-to-box search.
struct PassResult {
    double textBottom = 0;
    double wrapHeight = 0;
    bool overflow = false;
};

// The fit-to-box search over a pass run at a given scale: halves until a pass fits, doubles
// (up to maxScale) while passes fit, then bisects; at most seven passes. Returns the scale of the
// last pass run, which is the layout. Without fitting, one pass at startScale.
double FitToBox(bool fitting, double startScale, double maxScale, const std::function<PassResult(double)>& pass);

}  // namespace rt
