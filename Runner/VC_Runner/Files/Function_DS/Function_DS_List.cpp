// Lists: growable arrays of script values by position, whose items may own lists and maps.
#include "Function_DS_Args.h"

#include "Code_Error.h"
#include "Console.h"
#include "Function_Random.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

void CDS_List::GrowTo(int32_t newCapacity) {
    // The array may be replaced, so a pointer into items has to be taken after growing. The
    // capacity never goes down.
    items = DS_GrowValues(items, capacity, newCapacity);
    if (newCapacity > capacity) capacity = newCapacity;
}

namespace {

// The capacity a full list grows to on an append.
int64_t GrownCapacity(int64_t capacity) { return capacity < 128 ? capacity + 16 : capacity + capacity / 8; }

}  // namespace

void CDS_List::Add(const RValue* value) { AddAll(value, 1); }

bool CDS_List::Grow(int32_t n) {
    // Added in 64 bits, so a count near the 32-bit limit cannot wrap to a negative number and pass
    // the test. A refusal leaves the list as it was.
    const int64_t needed = int64_t(count) + n;
    if (needed > INT32_MAX) {
        Error_Report("ds_list: too many items (%lld)", static_cast<long long>(needed));
        return false;
    }
    // Grows step by step until the need is met: an empty list taking 20 items goes 0, 16, 32, and
    // from 128 on each step adds an eighth, as in 128, 144, 162. The last step may overshoot the
    // 32-bit range, hence the cap in the next call.
    int64_t grown = capacity;
    while (grown < needed) grown = GrownCapacity(grown);
    GrowTo(int32_t(std::min<int64_t>(grown, INT32_MAX)));
    return true;
}

// The values must not lie in this list's own array, since making room may replace that array
// before they are read.
void CDS_List::AddAll(const RValue* values, int32_t n) {
    if (n <= 0 || !MakeRoom(n)) return;
    // A slot past the count holds nothing to release (grown zeroed, emptied by a clear or a
    // delete): a value is made there without a read of the old one, which would wait on memory.
    RValue* at = items + count;
    for (int32_t i = 0; i < n; ++i) {
        // A value with no reference and nothing the collector follows is its bytes: no proxy, no
        // barrier, no count to take.
        if (!RValue_HoldsRef(&values[i]) && !DS_IsCollected(&values[i])) {
            at[i] = values[i];
        } else {
            StoreNew(DS_TYPE_LIST, &at[i], &values[i]);
        }
    }
    count += n;
}

// Made in place, as AddAll's plain values are copied there: no value is put together first.
void CDS_List::AddRefs(uint32_t type, const int32_t* indices, int32_t n) {
    if (n <= 0 || !MakeRoom(n)) return;
    RValue* at = items + count;
    for (int32_t i = 0; i < n; ++i) {
        // The payload carries both the type and the index, the same form ds_list_create returns
        // for a new list.
        at[i].i64 = Ref_Make(type, indices[i]);
        at[i].flags = 0;
        at[i].kind = KIND_REF;
    }
    count += n;
}

namespace {

// The last parameter picks which argument names the list, as ds_list_copy needs a second one. On
// null the built-ins return at once and leave the result as it was given.
CDS_List* ListArg(int argc, RValue* args, int n = 0) { return DS_Resolve(g_DsLists, REF_DS_LIST, argc, args, n); }

// Returns the bare table index; F_ListCreate wraps it as a reference for scripts, while
// DS_List_CreateIndex passes it on unchanged.
int32_t CreateList() {
    DsLockScope lock;
    return g_DsLists.Insert(new CDS_List());
}

void F_ListCreate(BUILTIN_PARAMS) {
    RValue_InitInt64(&result, Ref_Make(REF_DS_LIST, CreateList()));
    result.kind = KIND_REF;
}

void F_ListDestroy(BUILTIN_PARAMS) {
    // An empty slot below the count is passed over quietly.
    RValue missing;
    // Stands in for the argument when none was passed, so the index check has a value to examine
    // instead of reading outside args.
    RValue_InitUndefined(&missing);
    int32_t index = Arg_GetRefIndex(argc > 0 ? args : &missing, 0, REF_DS_LIST, g_DsLists.count, nullptr, false, false);
    DS_List_Destroy(index);
}

// The clear takes the lock itself; the look-up of the list needs none, as for the other built-ins.
void F_ListClear(BUILTIN_PARAMS) {
    if (CDS_List* list = ListArg(argc, args)) DS_List_Clear(list);
}

void F_ListCopy(BUILTIN_PARAMS) {
    CDS_List* dst = ListArg(argc, args, 0);
    if (!dst) return;
    CDS_List* src = ListArg(argc, args, 1);
    // Copying a list onto itself would release its items before they could be read.
    if (!src || src == dst) return;
    // Runs over the capacity rather than the count, since the whole array is given up below.
    for (int32_t i = 0; i < dst->capacity; ++i) {
        dst->items[i].kind &= ~DS_MARK_BITS;  // what the old marks named stays alive
        RValue_Free(&dst->items[i]);
        RValue_InitReal(&dst->items[i], 0);
    }
    if (src->proxy) dst->EnsureProxy(DS_TYPE_LIST);
    MemoryManager_Free(dst->items);
    // Cleared so that GrowTo starts from nothing and does not carry over the array just released.
    dst->items = nullptr;
    dst->capacity = 0;
    dst->GrowTo(src->capacity);
    for (int32_t i = 0; i < src->capacity; ++i) dst->StoreNew(DS_TYPE_LIST, &dst->items[i], &src->items[i]);
    dst->count = src->count;
}

void F_ListSize(BUILTIN_PARAMS) {
    if (CDS_List* list = ListArg(argc, args)) RValue_InitReal(&result, list->count);
}

void F_ListEmpty(BUILTIN_PARAMS) {
    if (CDS_List* list = ListArg(argc, args)) RValue_InitReal(&result, list->count == 0 ? 1 : 0);
}

void F_ListAdd(BUILTIN_PARAMS) {
    if (argc < 2) return;
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    // The first argument is the list, so ds_list_add(list, 5, 6) passes on two values starting at
    // the second argument.
    list->AddAll(args + 1, argc - 1);
}

void F_ListInsert(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    int32_t pos = a.Int32(1);
    // A position equal to the count is accepted and appends.
    if (pos < 0 || pos > list->count) return;
    if (list->count >= list->capacity) list->GrowTo(list->count + 1 + 16);
    RValue_Free(&list->items[list->count]);  // the leftover beyond the end
    // Shifts the tail as raw bytes, so no reference is taken or released: with three items and
    // position 1, two values move up to slots 2 and 3.
    std::memmove(static_cast<void*>(&list->items[pos + 1]), &list->items[pos], sizeof(RValue) * size_t(list->count - pos));
    // The slot still has the bytes of the value that just moved up. Overwriting them without a
    // release leaves that value with one owner.
    RValue_InitReal(&list->items[pos], 0);
    ++list->count;
    list->StoreNew(DS_TYPE_LIST, &list->items[pos], a.At(2));
}

void F_ListReplace(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    int32_t pos = a.Int32(1);
    // Only existing items can be replaced, so a position equal to the count is refused here,
    // unlike in ds_list_insert.
    if (pos < 0 || pos >= list->count) {
        Error_Report("ds_list_replace :: Trying to access an out-of-bounds index [| %d]", pos);
        return;
    }
    // The mark goes before the old value is overwritten, so the structure it named stays alive.
    list->items[pos].kind &= ~DS_MARK_BITS;
    list->Store(DS_TYPE_LIST, &list->items[pos], a.At(2));
}

void F_ListDelete(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    int32_t pos = a.Int32(1);
    if (pos < 0 || pos >= list->count) return;
    list->items[pos].kind &= ~DS_MARK_BITS;
    RValue_Free(&list->items[pos]);
    // With four items and position 1, the two values behind it move down; deleting the last item
    // moves nothing.
    std::memmove(static_cast<void*>(&list->items[pos]), &list->items[pos + 1], sizeof(RValue) * size_t(list->count - pos - 1));
    --list->count;
    // The vacated last slot repeats the value now one place lower, so it is reset without a
    // release. This also keeps the rule that AddAll relies on, that slots past the count hold
    // nothing to release.
    RValue_InitReal(&list->items[list->count], 0);
}

void F_ListFindIndex(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    const RValue* value = a.At(1);
    int32_t found = -1;
    // Stops at the first item that compares equal, so duplicates give the lowest position, and -1
    // stands when none does.
    for (int32_t i = 0; i < list->count && found < 0; ++i)
        if (DS_Compare(&list->items[i], value) == 0) found = i;
    RValue_InitReal(&result, found);
}

void F_ListFindValue(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    if (RValue* item = list->GetItem(a.Int32(1))) DS_CopyOut(&result, item);
}

void IsMarked(RValue& result, int argc, RValue* args, uint32_t mark) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    // Answers from the mark bit alone; whether the index still names a live structure is not
    // looked at.
    if (RValue* item = list->GetItem(a.Int32(1))) RValue_InitBool(&result, (item->kind & mark) != 0);
}
void F_ListIsList(BUILTIN_PARAMS) { IsMarked(result, argc, args, DS_MARK_LIST); }
void F_ListIsMap(BUILTIN_PARAMS) { IsMarked(result, argc, args, DS_MARK_MAP); }

void MarkAs(RValue& result, int argc, RValue* args, uint32_t mark) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    RValue* item = list->GetItem(a.Int32(1));
    if (!item) {
        RValue_InitReal(&result, -1);
        return;
    }
    // Only the bit is added: the number in the item is not checked against the table, and a mark
    // already present stays.
    item->kind |= mark;
    DS_CopyOut(&result, item);
}
void F_ListMarkAsList(BUILTIN_PARAMS) { MarkAs(result, argc, args, DS_MARK_LIST); }
void F_ListMarkAsMap(BUILTIN_PARAMS) { MarkAs(result, argc, args, DS_MARK_MAP); }

void F_ListSort(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    // Multiplying the comparison by -1 swaps the sense of the test below, so one comparator serves
    // both directions.
    const int32_t dir = a.Bool(1) ? 1 : -1;
    const int32_t n = list->count;
    if (n < 2) return;
    const RValue* items = list->items;
    // Sorts positions rather than values: 30, 10, 20 in ascending order gives 1, 2, 0, and reading
    // the items in that order gives 10, 20, 30.
    std::vector<int32_t> order = DS_SortOrder(n, [&](int32_t a, int32_t b) {
        return DS_Compare(&items[a], &items[b]) * dir < 0;
    });
    std::vector<RValue> sorted(static_cast<size_t>(n));
    // Each value ends in exactly one slot, so plain copies through the temporary array keep
    // ownership right without touching any reference count.
    for (int32_t i = 0; i < n; ++i) sorted[size_t(i)] = items[order[size_t(i)]];
    std::memcpy(static_cast<void*>(list->items), sorted.data(), sizeof(RValue) * size_t(n));
}

void F_ListShuffle(BUILTIN_PARAMS) {
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    const int32_t n = list->count;
    // Eight swaps per item, so ten items get 80; the product is 64-bit because it can pass the
    // 32-bit range. An empty list never reaches the random draw.
    for (int64_t s = 0; s < 8 * int64_t(n); ++s) {
        uint32_t p = Random_Int(n), q = Random_Int(n);
        if (p < uint32_t(n) && q < uint32_t(n)) std::swap(list->items[p], list->items[q]);
    }
}

// The set shared by the three set built-ins; false when pos is negative (nothing stored).
bool ListSet(CDS_List* list, int32_t pos, const RValue* value, RValue* previous) {
    if (pos < 0) {
        Error_Report("DS_LIST index is negative (%d)\n", pos);
        return false;
    }
    // A position past the end extends the list: with a count of 3 and a capacity of 16, position
    // 10 makes the count 11 without growing, while position 20 first grows the array to 37 slots.
    if (pos >= list->count) {
        if (pos >= list->capacity) list->GrowTo(pos + 1 + 16);
        list->count = pos + 1;
    }
    RValue* item = &list->items[pos];
    // The old value has to be copied out before its marks are cleared and it is overwritten.
    if (previous) DS_CopyOut(previous, item);
    item->kind &= ~DS_MARK_BITS;
    list->Store(DS_TYPE_LIST, item, value);
    return true;
}

void F_ListSet(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    int32_t pos = a.Int32(1);
    if (pos < 0) {
        // Only the list's pointer is at hand, so the table is searched for the slot number that
        // the message prints.
        int32_t index = 0;
        while (index < g_DsLists.count && g_DsLists.slots[index] != list) ++index;
        g_DebugConsole->Output("LIST %d index is negative (%d)\n", index, pos);
        return;
    }
    ListSet(list, pos, a.At(2), nullptr);
}

void F_ListSetPost(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    RValue previous;
    RValue_InitUndefined(&previous);
    if (ListSet(list, a.Int32(1), a.At(2), &previous)) {
        RValue_Free(&result);
        // The result takes over what previous holds, so previous is not released afterwards.
        // Setting an item from 5 to 9 gives 5 here and 9 from ds_list_set_pre.
        result = previous;
    }
}

void F_ListSetPre(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_List* list = ListArg(argc, args);
    if (!list) return;
    if (ListSet(list, a.Int32(1), a.At(2), nullptr)) DS_CopyOut(&result, a.At(2));
}

}  // namespace

// ---- Services of other subsystems -----------------------------------------------------------------

CDS_List* DS_List_GetByIndex(int32_t index) {
    // The caller must test for null, since the error report does not replace the return.
    CDS_List* list = g_DsLists.Get(index);
    if (!list) Error_Report("Data structure with index does not exist.");
    return list;
}

void DS_List_AddInt64(int32_t index, int64_t value) {
    CDS_List* list = DS_List_GetByIndex(index);
    if (!list) return;
    RValue v;
    // Kept as a 64-bit integer, because a real would lose digits beyond 2 to the power 53.
    RValue_InitInt64(&v, value);
    v.flags = 0;
    list->Add(&v);
}

void DS_List_AddMap(int32_t listIndex, int32_t mapIndex) {
    // Held over both the add and the marking, so the last item is still the one added here when
    // its mark is set.
    DsLockScope lock;
    CDS_List* list = g_DsLists.Get(listIndex);
    if (!list) return;
    RValue v;
    RValue_InitReal(&v, mapIndex);
    v.flags = 0;
    list->Add(&v);
    list->items[list->count - 1].kind |= DS_MARK_MAP;
}

void DS_List_ClearByIndex(int32_t index) {
    // Keeps the list from being destroyed between the look-up and the clear, which takes the same
    // lock again inside.
    DsLockScope lock;
    if (CDS_List* list = g_DsLists.Get(index)) DS_List_Clear(list);
}

int32_t DS_List_CreateIndex() { return CreateList(); }

void DS_RegisterListFunctions() {
    Function_Add("ds_list_create", F_ListCreate, 0, true);
    Function_Add("ds_list_destroy", F_ListDestroy, 1, true);
    Function_Add("ds_list_clear", F_ListClear, 1, true);
    Function_Add("ds_list_copy", F_ListCopy, 2, true);
    Function_Add("ds_list_size", F_ListSize, 1, true);
    Function_Add("ds_list_empty", F_ListEmpty, 1, true);
    // Registered with -1 because it takes any number of values after the list, where the others
    // state a fixed count.
    Function_Add("ds_list_add", F_ListAdd, -1, true);
    Function_Add("ds_list_insert", F_ListInsert, 3, true);
    Function_Add("ds_list_replace", F_ListReplace, 3, true);
    Function_Add("ds_list_delete", F_ListDelete, 2, true);
    Function_Add("ds_list_find_index", F_ListFindIndex, 2, true);
    Function_Add("ds_list_find_value", F_ListFindValue, 2, true);
    Function_Add("ds_list_is_list", F_ListIsList, 2, true);
    Function_Add("ds_list_is_map", F_ListIsMap, 2, true);
    Function_Add("ds_list_mark_as_list", F_ListMarkAsList, 2, true);
    Function_Add("ds_list_mark_as_map", F_ListMarkAsMap, 2, true);
    Function_Add("ds_list_sort", F_ListSort, 2, true);
    Function_Add("ds_list_shuffle", F_ListShuffle, 1, true);
    Function_Add("ds_list_write", Function_NotImplemented, 1, true);
    Function_Add("ds_list_read", Function_NotImplemented, 2, true);
    Function_Add("ds_list_set", F_ListSet, 3, true);
    Function_Add("ds_list_set_post", F_ListSetPost, 3, true);
    Function_Add("ds_list_set_pre", F_ListSetPre, 3, true);
}
