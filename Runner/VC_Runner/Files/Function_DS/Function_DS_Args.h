// Helpers the data structure built-ins share: resolving a structure argument and the
// comparison every structure uses.
#pragma once

#include "Function_DS.h"

#include "Code_Args.h"
#include "Code_Function.h"
#include "Function_Args.h"
#include "Support_Compare.h"

#include <algorithm>
#include <vector>

// Values the collector follows (arrays, structs, accessors): stored in a structure, they make it
// a collected holder. In line: the grid stores ask it for every cell.
inline bool DS_IsCollected(const RValue* v) {
    const uint32_t kind = RValue_Kind(v);
    return kind == KIND_ARRAY || kind == KIND_OBJECT || kind == KIND_ACCESSOR;
}

// The structure argument n names (an index or a handle of typeId), or null after the
// runtime's reference message. A call too short to hold argument n reads it as undefined.
template <typename T>
[[gnu::noinline]] T* DS_ResolveRead(DsTable<T>& table, uint32_t typeId, int argc, RValue* args, int n) {
    RValue missing[2];
    if (n >= argc) {
        RValue_InitUndefined(&missing[0]);
        RValue_InitUndefined(&missing[1]);
        args = missing;
    }
    int32_t index = Arg_GetRefIndex(args, n, typeId, table.count, reinterpret_cast<void* const*>(table.slots), false, false);
    return table.Get(index);
}
// A handle of the kind to a live structure, as scripts mostly pass one, is taken in line; any
// other argument is read as above.
template <typename T>
inline T* DS_Resolve(DsTable<T>& table, uint32_t typeId, int argc, RValue* args, int n) {
    if (n < argc && RValue_Kind(&args[n]) == KIND_REF && Ref_Type(args[n].i64) == typeId)
        if (T* found = table.Get(Ref_Index(args[n].i64))) return found;
    return DS_ResolveRead(table, typeId, argc, args, n);
}

inline int32_t DS_Compare(const RValue* a, const RValue* b) { return RValue_Compare(a, b, DsPrecision, false); }

// Grows a zero-filled value block from oldCount to newCount values.
RValue* DS_GrowValues(RValue* items, int32_t oldCount, int32_t newCount);

// The order of n positions by a comparison, by merge sort: before(a, b) is true when position
// a goes before b. It stays in bounds and ends whatever the comparison answers, and takes the
// positions only (the caller rearranges once, so a report during the sort leaves data whole).
template <typename Before>
std::vector<int32_t> DS_SortOrder(int32_t n, Before before) {
    std::vector<int32_t> order(static_cast<size_t>(n > 0 ? n : 0));
    std::vector<int32_t> scratch(order.size());
    for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * width) {
            const int32_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                scratch[size_t(k++)] = before(order[size_t(j)], order[size_t(i)]) ? order[size_t(j++)] : order[size_t(i++)];
            while (i < mid) scratch[size_t(k++)] = order[size_t(i++)];
            while (j < hi) scratch[size_t(k++)] = order[size_t(j++)];
        }
        order.swap(scratch);
        if (width > n / 2) break;  // the next width would overflow for huge n
    }
    return order;
}
