// The shared helpers of the data structure built-ins.
#include "Function_DS_Args.h"

#include "MemoryManager.h"

#include <cstring>

// Realloc may move the block, so callers must replace their pointer with the returned one; a
// newCount that is not above oldCount hands items back untouched.
RValue* DS_GrowValues(RValue* items, int32_t oldCount, int32_t newCount) {
    if (newCount <= oldCount) return items;
    items = static_cast<RValue*>(MemoryManager_Realloc(items, sizeof(RValue) * static_cast<size_t>(newCount), __FILE__, __LINE__));
    std::memset(static_cast<void*>(items + oldCount), 0, sizeof(RValue) * static_cast<size_t>(newCount - oldCount));
    return items;
}
