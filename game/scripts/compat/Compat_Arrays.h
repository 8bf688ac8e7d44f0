// Element reads and writes of script arrays held in locals, through the array built-ins: a read
// out of range is their error, a write grows the array in place.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace compat {
inline Value At(const Value& array, const Value& index) { return bi::array_get({array, index}); }
inline void Put(const Value& array, const Value& index, const Value& value) { bi::array_set({array, index, value}); }
}  // namespace compat
