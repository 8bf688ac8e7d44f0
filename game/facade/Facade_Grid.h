// Grid cells read the way game code reads them most: a grid handle and two whole numbers. The
// common case (a live grid, a cell inside it) is read directly, without a built-in call; every
// other case is the built-in's own call, with its messages and results.
#pragma once

#include "Facade.h"

#include <cstdint>

namespace txl {

// get({grid, x, y}), where get is the game's ds_grid_get.
Value GridGet(const Builtin& get, const Value& grid, int32_t x, int32_t y);
// The same cell as a number (Value::Real) and as a whole number (Value::Int).
double GridGetReal(const Builtin& get, const Value& grid, int32_t x, int32_t y);
int32_t GridGetInt(const Builtin& get, const Value& grid, int32_t x, int32_t y);

}  // namespace txl
