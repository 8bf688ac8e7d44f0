#include "Facade_Grid.h"

#include "Function_DS.h"

namespace txl {

namespace {
// The cell the built-in would read, or null where the built-in itself must run (an unresolved
// name reports so; anything irregular takes the built-in's checks).
const RValue* Direct(const Builtin& get, const Value& grid, int32_t x, int32_t y) {
    return get.id < 0 ? nullptr : DS_GridPlainCell(grid.Raw(), x, y);
}
}  // namespace

Value GridGet(const Builtin& get, const Value& grid, int32_t x, int32_t y) {
    const RValue* cell = Direct(get, grid, x, y);
    if (!cell) return get({grid, x, y});
    Value v;
    DS_CopyOut(v.Raw(), cell);
    return v;
}

double GridGetReal(const Builtin& get, const Value& grid, int32_t x, int32_t y) {
    const RValue* cell = Direct(get, grid, x, y);
    if (cell && RValue_Kind(cell) == KIND_NUMBER) return cell->real;
    return GridGet(get, grid, x, y).Real();
}

int32_t GridGetInt(const Builtin& get, const Value& grid, int32_t x, int32_t y) {
    const RValue* cell = Direct(get, grid, x, y);
    if (cell && RValue_Kind(cell) == KIND_NUMBER) return RValue_ToInt32(cell);
    return GridGet(get, grid, x, y).Int();
}

}  // namespace txl
