// The array built-ins: access, editing, search, order, callbacks and set operations.
//
// Callbacks and comparators run script code that may resize or replace the array under us, so
// every walk holds copies of the values it hands out, re-reads the array's length before each
// step and never keeps a pointer into the element block across a call.
#include "Function_Array.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Operators.h"
#include "Function_Args.h"
#include "Function_Random.h"
#include "MemoryManager.h"
#include "Support_Compare.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Args = RValue*;

// Takes a null record as an empty array, so callers can compare an index with the length without a
// null test of their own.
int32_t Len(const RValueArray* a) { return a ? a->length : 0; }

// Writes into an argument's array go to the array the caller holds: the owner becomes the
// current self for the write, so copy-on-write leaves it in place.
class OwnerScope {
public:
    // An array without an owner leaves the current self as it is. The destructor puts the saved
    // self back on every way out of the scope.
    explicit OwnerScope(const RValueArray* a) : m_saved(g_CurrentSelf) {
        if (a && a->owner) g_CurrentSelf = a->owner;
    }
    ~OwnerScope() { g_CurrentSelf = m_saved; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    QBObjectBase* m_saved;
};

// A list of values that owns one reference to each.
class ValueList {
public:
    ValueList() = default;
    ~ValueList() { Clear(); }
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;
    void Push(const RValue* v) {
        // The bits go into the vector once RValue_Copy has taken the reference, so the list
        // releases it in Clear and nobody frees the local.
        RValue copy;
        RValue_Copy(&copy, v);
        m_items.push_back(copy);
    }
    void Clear() {
        for (RValue& v : m_items) RValue_Free(&v);
        m_items.clear();
    }
    int32_t Size() const { return static_cast<int32_t>(m_items.size()); }
    RValue* At(int32_t i) { return &m_items[static_cast<size_t>(i)]; }
    std::vector<RValue>& Items() { return m_items; }

private:
    std::vector<RValue> m_items;
};

// Grows or shrinks an array record to n elements: dropped elements are released, new ones
// read as the number 0.
void Array_SetLength(RValueArray* a, int32_t n) {
    if (!a) return;
    if (n < 0) n = 0;
    int32_t old = a->length;
    // Dropped elements are released while they can still be reached; after the block shrinks,
    // their references would be lost.
    for (int32_t i = n; i < old; ++i) RValue_Free(&a->items[i]);
    if (n == 0) {
        MemoryManager_Free(a->items);
        a->items = nullptr;
    } else if (n != old) {
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&a->items), sizeof(RValue) * static_cast<size_t>(n),
                                 __FILE__, __LINE__);
        // The grown part has to be zeroed, because later writes release the old element first and
        // would otherwise act on random bits.
        if (n > old) std::memset(a->items + old, 0, sizeof(RValue) * static_cast<size_t>(n - old));
    }
    a->length = n;
    Array_Settle(a);
}

// Stores a copy of v at index i of the record, which must exist.
void Array_PutCopy(RValueArray* a, int32_t i, const RValue* v) {
    // The copy is made with the array's holder on top of the GC's owner stack, and the push and
    // pop have to stay paired.
    GC_PushOwnerStack(a->holder);
    RValue copy;
    RValue_Copy(&copy, v);
    GC_PopOwnerStack(1);
    // The old element is released only after the copy exists, so v may point at the very element
    // being replaced.
    RValue_Free(&a->items[i]);
    a->items[i] = copy;
}

// Stores v at index i of the array value, growing it (the general element write).
void Array_Store(RValue* arrayValue, int32_t i, const RValue* v) {
    // Must come before the write, because g_CurrentSelf is passed as an argument below and has to
    // be the array's owner by then.
    OwnerScope scope(arrayValue->arr);
    RValue_SetIndexed(arrayValue, v, g_CurrentSelf, i);
}

// The array value of argument n: a pointer to a variable stands for the variable's value.
RValue* ArrayValueArg(Args args, int n) {
    RValue* v = &args[n];
    // Only a pointer that does not own its target is followed, and only when the target is an
    // array. In other cases the argument itself is returned, so error messages describe what the
    // caller passed.
    if (RValue_Kind(v) == KIND_PTR && v->ptr && (v->flags & RVFLAG_OWNS_POINTEE) == 0) {
        auto* target = static_cast<RValue*>(v->ptr);
        if (RValue_Kind(target) == KIND_ARRAY) return target;
    }
    return v;
}

RValueArray* ArrayArg(Args args, int n, bool forWrite) { return Arg_ReadArray(ArrayValueArg(args, n), n, forWrite); }

double OptReal(int argc, Args args, int n, double fallback) { return argc > n ? Arg_GetReal(args, n) : fallback; }

// Reads the optional offset at position first and the length right after it. Without them the
// range is the whole array, walked forward from 0.
ArrayRange RangeArgs(const RValueArray* a, int argc, Args args, int first) {
    int32_t len = Len(a);
    return ArrayRange_Resolve(len, OptReal(argc, args, first, 0.0), OptReal(argc, args, first + 1, len));
}

// Numbers are compared with MathEpsilon as tolerance, so searches and array_equals can match
// values that differ slightly. The set functions do not use this; they go by hash.
bool ValuesEqual(const RValue* x, const RValue* y) { return RValue_Compare(x, y, MathEpsilon, false) == 0; }

// ---- Length and access ------------------------------------------------------------------------

void F_ArrayLength(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    const RValue* v = argc > 0 ? ArrayValueArg(args, 0) : nullptr;
    RValue_SetReal(&result, v && RValue_Kind(v) == KIND_ARRAY ? Len(v->arr) : 0);
}

void F_ArrayHeight2D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Answers 0 unless there is exactly one argument, whereas array_length ignores extra ones.
    const RValue* v = argc == 1 ? ArrayValueArg(args, 0) : nullptr;
    RValue_SetReal(&result, v && RValue_Kind(v) == KIND_ARRAY ? Len(v->arr) : 0);
}

void F_ArrayLength2D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, 0);
    if (argc < 2) return;
    const RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) != KIND_ARRAY) return;
    // Length of row n. A row index out of range or a row that is not an array leaves the 0 set
    // above, with no error.
    int32_t n = Arg_GetInt32(args, 1);
    if (n < 0 || n >= Len(v->arr)) return;
    const RValue* e = &v->arr->items[n];
    if (RValue_Kind(e) == KIND_ARRAY) RValue_SetReal(&result, Len(e->arr));
}

void FirstOrLast(RValue& result, int argc, Args args, bool last) {
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, false);
    // An empty array is no error here; result is left as it came in.
    if (!a || a->length == 0) return;
    RValue_CopyInto(&result, &a->items[last ? a->length - 1 : 0]);
}
void F_ArrayFirst(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { FirstOrLast(r, argc, args, false); }
void F_ArrayLast(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { FirstOrLast(r, argc, args, true); }

// Element i of the array value into result; with write, the element is made an array when it
// is not one and the result refers to it.
void GetElement(RValue& result, RValue* arrayValue, int32_t i, bool write, const char* name) {
    RValueArray* a = arrayValue->arr;
    // With write, an index past the end is allowed through, which is how a two-dimensional store
    // can add a row. A negative index is refused in both modes.
    if (i < 0 || (!write && i >= Len(a))) {
        Error_Report("%s :: Index [%d] out of range [%d]", name, i, Len(a));
        RValue_SetReal(&result, 0);
        return;
    }
    if (!write) {
        RValue_CopyInto(&result, &a->items[i]);
        return;
    }
    // The scope stays open for the rest of the function, so a row created below also takes the
    // array's owner from g_CurrentSelf.
    OwnerScope scope(a);
    RValue* element = Array_GetForWrite(arrayValue, i);
    if (!element) return;
    if (RValue_Kind(element) != KIND_ARRAY) {
        RValue fresh{};
        // FunctionArray_Create frees what it is given, so fresh has to be a valid value first.
        RValue_InitUndefined(&fresh);
        FunctionArray_Create(&fresh, 0, g_CurrentSelf);
        // The record is read again through arrayValue, not taken from a, since the write access
        // above may have replaced it.
        GC_PushOwnerStack(arrayValue->arr->holder);
        RValue_Free(element);
        RValue_Copy(element, &fresh);
        GC_PopOwnerStack(1);
        // The element holds its own reference by now, so the local one has to go or the row would
        // never be freed.
        RValue_Free(&fresh);
    }
    RValue_CopyInto(&result, element);
}

void F_ArrayGet(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 2) {
        Error_Report("array_get :: takes 2 arguments");
        return;
    }
    RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) != KIND_ARRAY) {
        Error_Report("array_get :: argument 0 is not an array %d(%08x)", RValue_Kind(v), RValue_Kind(v));
        return;
    }
    if (!v->arr) {
        Error_Report("array_get :: takes 2 arguments");
        return;
    }
    GetElement(result, v, Arg_GetInt32(args, 1), argc > 2 && RValue_ToBool(&args[2]), "array_get");
}

enum class SetForm { Plain, Pre, Post };

// Shared body of the one-dimensional stores into element i of the array value.
void SetElement(RValue& result, RValue* v, int32_t i, const RValue* value, SetForm form, const char* name) {
    // Post hands back the old value, so the element must already exist. Plain and Pre accept an
    // index past the end, and Array_Store grows the array; Pre hands back the value just stored.
    if (form == SetForm::Post) {
        if (i < 0 || i >= Len(v->arr)) {
            Error_Report("%s :: variable Index [%d] out of range [%d]", name, i, Len(v->arr));
            return;
        }
        RValue_CopyInto(&result, &v->arr->items[i]);
    } else if (i < 0) {
        Error_Report("%s :: variable Index [%d] out of range [%d]", name, i, Len(v->arr));
        return;
    }
    RValue held;  // the stored value may be the element it replaces
    RValue_Copy(&held, value);
    Array_Store(v, i, &held);
    if (form == SetForm::Pre) RValue_CopyInto(&result, &held);
    RValue_Free(&held);
}

template <SetForm Form>
void F_ArraySet(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    static constexpr const char* kName =
        Form == SetForm::Plain ? "array_set" : Form == SetForm::Pre ? "array_set_pre" : "array_set_post";
    if (argc < 3) {
        Error_Report("%s :: takes 3 arguments", kName);
        return;
    }
    RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) != KIND_ARRAY) {
        Error_Report("%s :: argument 0 is not an array", kName);
        return;
    }
    // Asks for write access before anything changes, so a refused array is left as it was.
    if (!Arg_ReadArray(v, 0, true)) return;
    SetElement(result, v, Arg_GetInt32(args, 1), &args[2], Form, kName);
}

void F_ArrayGet2D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 3) {
        Error_Report("array_get_2D :: takes 3 arguments");
        return;
    }
    RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) != KIND_ARRAY || !v->arr) {
        Error_Report("array_get_2D :: argument 0 is not an array");
        return;
    }
    int32_t i = Arg_GetInt32(args, 1), j = Arg_GetInt32(args, 2);
    if (i < 0 || i >= Len(v->arr)) {
        Error_Report("array_get_2d :: variable Index [%d] out of range [%d]", i, Len(v->arr));
        return;
    }
    // Each level is checked on its own: first the row index, then that the row is an array, then
    // the column against that row's length. Rows may differ in length.
    RValue* row = &v->arr->items[i];
    if (RValue_Kind(row) != KIND_ARRAY || !row->arr) {
        Error_Report("array_get_2D :: first referenced entry is not an array");
        return;
    }
    if (j < 0 || j >= Len(row->arr)) {
        Error_Report("array_get_2d :: variable Index [%d] out of range [%d]", j, Len(row->arr));
        return;
    }
    RValue_CopyInto(&result, &row->arr->items[j]);
}

template <SetForm Form>
void F_ArraySet2D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    static constexpr const char* kLower =
        Form == SetForm::Plain ? "array_set_2d" : Form == SetForm::Pre ? "array_set_2d_pre" : "array_set_2d_post";
    static constexpr const char* kUpper =
        Form == SetForm::Plain ? "array_set_2D" : Form == SetForm::Pre ? "array_set_2D_pre" : "array_set_2D_post";
    if (argc != 4) {
        Error_Report("%s :: takes 4 arguments", kLower);
        return;
    }
    RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) != KIND_ARRAY || !v->arr) {
        Error_Report("%s :: argument 0 is not an array", kLower);
        return;
    }
    int32_t i = Arg_GetInt32(args, 1), j = Arg_GetInt32(args, 2);
    if (i < 0) {
        Error_Report("%s :: variable Index [%d] out of range [%d]", kLower, i, Len(v->arr));
        return;
    }
    // row is a second reference to the row's record, not a copy of its elements. Storing through
    // it reaches the array inside v, because SetElement writes with the row's owner as current
    // self. It has to be freed on both ways out.
    RValue row;
    RValue_InitUndefined(&row);
    GetElement(row, v, i, true, kLower);
    if (RValue_Kind(&row) != KIND_ARRAY || !row.arr) {
        Error_Report("%s :: first referenced entry is not an array", kUpper);
        RValue_Free(&row);
        return;
    }
    SetElement(result, &row, j, &args[3], Form, kLower);
    RValue_Free(&row);
}

void F_ArraySetOwner(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // The integer is taken as an object pointer and stays the current self after the call. The
    // array built-ins pass that self as owner when they create their results.
    if (argc > 0) g_CurrentSelf = reinterpret_cast<QBObjectBase*>(static_cast<intptr_t>(Arg_GetInt64(args, 0)));
}

// ---- Creation and editing ---------------------------------------------------------------------

void F_ArrayCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    int32_t n = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    RValueArray* a = FunctionArray_Create(&result, 0, g_CurrentSelf);
    // The empty array is already in result, so a count of zero or less gives an empty array and
    // not undefined.
    if (n <= 0) return;
    Array_SetLength(a, n);
    // Without a second argument the elements stay as Array_SetLength left them, reading as 0.
    if (argc > 1)
        for (int32_t i = n - 1; i >= 0; --i) Array_PutCopy(a, i, &args[1]);
}

void F_ArrayCreateExt(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    int32_t n = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    FunctionArray_Create(&result, 0, g_CurrentSelf);
    if (argc < 2 || n <= 0) return;
    const RValue* f = Arg_GetMethod(args, 1, self, other);
    if (!f) return;
    // Holds its own reference to the callback, so script code that overwrites the variable it came
    // from cannot free it in the middle of the loop.
    RValue method;
    RValue_Copy(&method, f);
    for (int32_t i = 0; i < n; ++i) {
        RValue index, out;
        RValue_InitReal(&index, i);
        RValue_InitUndefined(&out);
        int rc = Method_CallIfMethod(self, other, &out, &method, 1, &index);
        // The array grows by one element per call, so it holds just the elements made so far when
        // a callback fails. A return of 2 means an error is propagating, and its output is not
        // stored.
        if (rc != 2 && RValue_Kind(&result) == KIND_ARRAY) Array_Store(&result, i, &out);
        RValue_Free(&out);
        if (rc == 2) break;
    }
    RValue_Free(&method);
}

void F_ArrayResize(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 2) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    // A negative size is treated as 0 and empties the array.
    Array_SetLength(a, Arg_GetInt32(args, 1));
}

void F_ArrayPush(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    for (int k = 1; k < argc; ++k) {
        // The length is read again for each value, and the slot is made first because
        // Array_PutCopy needs an existing element.
        int32_t at = a->length;
        Array_SetLength(a, at + 1);
        Array_PutCopy(a, at, &args[k]);
    }
}

// Removes count elements from index first on, moving the rest down.
void Array_RemoveBlock(RValueArray* a, int32_t first, int32_t count) {
    // The block must lie inside the array; callers pass ranges that are already clipped.
    if (count <= 0) return;
    for (int32_t i = first; i < first + count; ++i) RValue_Free(&a->items[i]);
    std::memmove(a->items + first, a->items + first + count,
                 sizeof(RValue) * static_cast<size_t>(a->length - first - count));
    // After the move the last count slots still hold the bits of elements that now live lower
    // down. Zeroing them keeps Array_SetLength from releasing those references a second time.
    // Removing 2 elements at index 1 from 5 moves 3 and 4 to 1 and 2, clears 3 and 4, and leaves
    // length 3.
    std::memset(a->items + a->length - count, 0, sizeof(RValue) * static_cast<size_t>(count));
    Array_SetLength(a, a->length - count);
}

void PopOrShift(RValue& result, int argc, Args args, bool first) {
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a || a->length == 0) return;
    int32_t at = first ? 0 : a->length - 1;
    // The value is copied out before its slot is released, so result has a reference of its own.
    RValue_CopyInto(&result, &a->items[at]);
    Array_RemoveBlock(a, at, 1);
}
void F_ArrayPop(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { PopOrShift(r, argc, args, false); }
void F_ArrayShift(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { PopOrShift(r, argc, args, true); }

// A destination index: negative counts from the end, below -length is taken as -length.
int32_t DestIndex(int32_t i, int32_t len) { return i >= 0 ? i : (i < -len ? 0 : len + i); }

void F_ArrayInsert(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 3) {
        Error_Report("array_insert :: takes at least 3 arguments.");
        return;
    }
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    int32_t at = DestIndex(Arg_GetInt32(args, 1), a->length);
    int32_t count = argc - 2;
    int32_t old = a->length;
    // An insertion point past the end first pads the array with zeros up to that point. Inserting
    // at 5 into 3 elements leaves indices 3 and 4 reading as 0.
    if (at > old) {
        Array_SetLength(a, at);
        old = at;
    }
    Array_SetLength(a, old + count);
    // Opens the gap by moving raw bits. The gap must then be zeroed, since it still holds bits of
    // moved elements and Array_PutCopy would release them. Inserting 2 values at 1 into 3 elements
    // moves indices 1 and 2 to 3 and 4, then fills 1 and 2.
    std::memmove(a->items + at + count, a->items + at, sizeof(RValue) * static_cast<size_t>(old - at));
    std::memset(a->items + at, 0, sizeof(RValue) * static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) Array_PutCopy(a, at + k, &args[2 + k]);
}

void F_ArrayDelete(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 3) {
        Error_Report("array_delete :: takes 3 arguments.");
        return;
    }
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    ArrayRange r = ArrayRange_Resolve(a->length, Arg_GetReal(args, 1), Arg_GetReal(args, 2));
    if (r.count <= 0) return;
    // A backward range is removed as the same block seen from its low end. Offset 3 with length -2
    // walks 3 and 2, so the block starts at 3 - 2 + 1 = 2.
    int32_t lowest = r.step > 0 ? r.first : r.first - r.count + 1;
    Array_RemoveBlock(a, lowest, r.count);
}

// Overlap-safe: the range is read into its own list before dest is written.
// array_copy of plain values (no references) over plain elements of another array: each element
// a bit copy, with nothing to count, record or release, so the source needs no snapshot. False,
// having changed nothing, when any value or element in the range holds a reference.
bool CopyPlain(RValueArray* dest, int32_t at, const RValueArray* src, const ArrayRange& r) {
    // Both sides are checked in full before the first write, so a false return really leaves dest
    // untouched for the general path. Only elements of dest that exist are tested; slots added by
    // growing read as 0.
    for (int32_t k = 0; k < r.count; ++k)
        if (RValue_HoldsRef(&src->items[r.At(k)])) return false;
    for (int32_t i = at, end = std::min(at + r.count, dest->length); i < end; ++i)
        if (RValue_HoldsRef(&dest->items[i])) return false;
    if (dest->length < at + r.count) Array_SetLength(dest, at + r.count);
    // Overwrites without releasing, which holds only because the checks above found no references
    // in either range.
    for (int32_t k = 0; k < r.count; ++k) dest->items[at + k] = src->items[r.At(k)];
    return true;
}

void F_ArrayCopy(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 5) {
        Error_Report("array_copy :: takes 5 arguments");
        return;
    }
    RValueArray* dest = ArrayArg(args, 0, true);
    if (!dest) return;
    RValueArray* src = ArrayArg(args, 2, false);
    if (!src) return;
    ArrayRange r = ArrayRange_Resolve(src->length, Arg_GetReal(args, 3), Arg_GetReal(args, 4));
    int32_t at = DestIndex(Arg_GetInt32(args, 1), dest->length);
    if (r.count <= 0) return;
    // Checked in 64 bits, so the 32-bit sums of at and r.count below, and those in CopyPlain,
    // cannot overflow.
    if (static_cast<int64_t>(at) + r.count > INT32_MAX) return;
    // The plain path reads and writes in one pass, so an array copied onto itself has to take the
    // snapshot path, where overlapping ranges could otherwise overwrite elements not read yet.
    if (src != dest && CopyPlain(dest, at, src, r)) return;
    ValueList values;
    for (int32_t k = 0; k < r.count; ++k) values.Push(&src->items[r.At(k)]);
    // Growing may move dest's block. The values are already held in the list, so this does no harm
    // even when src and dest are the same record.
    if (dest->length < at + r.count) Array_SetLength(dest, at + r.count);
    for (int32_t k = r.count - 1; k >= 0; --k) Array_PutCopy(dest, at + k, values.At(k));
}

void F_ArrayConcat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 2) {
        Error_Report("array_concat :: needs at least 2 arguments to operate on");
        return;
    }
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    int64_t total = 0;
    // Adds up the lengths in 64 bits before copying, so a total that would not fit an int32_t
    // length ends with the empty result.
    for (int k = 0; k < argc; ++k)
        if (RValue_Kind(&args[k]) == KIND_ARRAY) total += Len(args[k].arr);
    if (total > INT32_MAX) return;
    for (int k = 0; k < argc; ++k) {
        RValueArray* a = ArrayArg(args, k, false);
        // An argument that is not an array ends the work here; result keeps the elements of the
        // arrays before it.
        if (!a) return;
        int32_t at = out->length, n = a->length;
        Array_SetLength(out, at + n);
        for (int32_t i = 0; i < n; ++i) Array_PutCopy(out, at + i, &a->items[i]);
    }
}

// ---- Equality and search ----------------------------------------------------------------------

// Arrays under comparison: meeting a pair again means a cycle, which compares equal so far.
struct EqualsWalk {
    std::vector<std::pair<const RValueArray*, const RValueArray*>> open;
    static constexpr size_t kMaxDepth = 10000;

    bool Equal(const RValueArray* a, const RValueArray* b) {
        // The same record is equal to itself without a walk. Two different records of length 0 are
        // equal as well, and a null record counts as length 0.
        if (a == b) return true;
        if (Len(a) != Len(b)) return false;
        // Take two arrays that each contain only themselves: comparing their elements meets the
        // same pair again, which answers true and ends the recursion. Pairs are matched in order,
        // first with first and second with second.
        for (auto& pair : open)
            if (pair.first == a && pair.second == b) return true;
        // Nesting deeper than the limit counts as unequal, which bounds the recursion.
        if (open.size() >= kMaxDepth) return false;
        open.emplace_back(a, b);
        bool same = true;
        for (int32_t i = 0; same && i < Len(a) && i < Len(b); ++i) {
            const RValue* x = &a->items[i];
            const RValue* y = &b->items[i];
            if (RValue_Kind(x) == KIND_ARRAY && RValue_Kind(y) == KIND_ARRAY)
                same = Equal(x->arr, y->arr);
            else
                same = ValuesEqual(x, y);
        }
        // The pair is closed again, so the list holds only the path from the outermost arrays to
        // this one and not every pair seen so far.
        open.pop_back();
        return same;
    }
};

void F_ArrayEquals(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    if (argc != 2) Error_Report("array_equals :: takes 2 arguments");
    if (argc < 2) return;
    const RValue* a = ArrayValueArg(args, 0);
    const RValue* b = ArrayValueArg(args, 1);
    if (RValue_Kind(a) != KIND_ARRAY || RValue_Kind(b) != KIND_ARRAY) return;
    EqualsWalk walk;
    RValue_SetBool(&result, walk.Equal(a->arr, b->arr));
}

void F_ArrayContains(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    if (argc < 2) return;
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    ArrayRange r = RangeArgs(a, argc, args, 2);
    // The walk may go backward, but the answer is the same in either direction; only
    // array_get_index depends on it.
    for (int32_t k = 0; k < r.count && r.At(k) < a->length; ++k)
        if (ValuesEqual(&a->items[r.At(k)], &args[1])) {
            RValue_SetBool(&result, true);
            return;
        }
}

void F_ArrayContainsExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    if (argc < 2) return;
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    RValueArray* values = ArrayArg(args, 1, false);
    if (!values) return;
    bool all = argc > 2 && RValue_ToBool(&args[2]);
    ArrayRange r = RangeArgs(a, argc, args, 3);
    // Counts entries of values, not distinct ones, so looking for 1 and 1 in an array holding a
    // single 1 finds 2 of 2.
    int32_t found = 0;
    for (int32_t v = 0; v < values->length; ++v) {
        bool hit = false;
        for (int32_t k = 0; !hit && k < r.count; ++k) hit = ValuesEqual(&a->items[r.At(k)], &values->items[v]);
        if (hit && !all) {
            RValue_SetBool(&result, true);
            return;
        }
        found += hit;
    }
    // Reached in the any form only when nothing matched. An empty list of values answers true in
    // both forms.
    RValue_SetBool(&result, all ? found == values->length : values->length == 0);
}

void F_ArrayGetIndex(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    if (argc < 2) return;
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    ArrayRange r = RangeArgs(a, argc, args, 2);
    for (int32_t k = 0; k < r.count; ++k)
        if (ValuesEqual(&a->items[r.At(k)], &args[1])) {
            // The answer is an index into the array, not a step of the walk. A backward walk
            // therefore finds the last match: in [7, 3, 7] with offset 2 and length -3, searching
            // for 7 gives 2.
            RValue_SetReal(&result, r.At(k));
            return;
        }
}

// ---- Order ----------------------------------------------------------------------------------

// A merge sort over raw values: every comparison result is accepted, so a comparator that is
// not a consistent order still ends with each value present once.
template <typename Less>
void MergeSort(std::vector<RValue>& items, Less less) {
    size_t n = items.size();
    std::vector<RValue> buffer(n);
    // Merges sorted runs of 1, 2, 4 and so on. Five items take three passes, with widths 1, 2 and
    // 4, and std::min cuts the runs short at the end.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            // The right item is taken only when it is strictly less, so equal items keep their
            // order. Items are untouched until the swap after a full pass, so an error raised by
            // less leaves the list with each reference exactly once.
            size_t i = lo, j = mid, o = lo;
            while (i < mid && j < hi) buffer[o++] = less(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid) buffer[o++] = items[i++];
            while (j < hi) buffer[o++] = items[j++];
        }
        items.swap(buffer);
    }
}

void F_ArraySort(RValue&, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    if (argc < 2) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a || a->length < 2) return;
    // Sorting works on a list with references of its own, so a comparator that changes the array
    // cannot free a value still being sorted.
    ValueList sorted;
    for (int32_t i = 0; i < a->length; ++i) sorted.Push(&a->items[i]);
    // A boolean picks the built-in order, true for ascending; anything else has to be a callback.
    if (RValue_Kind(&args[1]) == KIND_BOOL) {
        bool ascending = RValue_ToBool(&args[1]);
        MergeSort(sorted.Items(), [ascending](const RValue& x, const RValue& y) {
            int32_t c = RValue_Compare(&x, &y, MathEpsilon, false);
            // Descending negates the comparison instead of reversing the sorted list, so equal
            // values keep their order in both directions.
            return ascending ? c < 0 : -c < 0;
        });
    } else {
        const RValue* f = Arg_GetMethod(args, 1, self, other);
        if (!f) return;
        RValue method;
        RValue_Copy(&method, f);
        bool failed = false;
        MergeSort(sorted.Items(), [&](const RValue& x, const RValue& y) {
            // Once a call has failed, the script is not called again; the merge just runs to its
            // end with false answers, and the sort returns without writing to the array.
            if (failed) return false;
            RValue pair[2] = {x, y};  // the list holds their references for the call
            RValue out;
            RValue_InitUndefined(&out);
            if (Method_CallIfMethod(self, other, &out, &method, 2, pair) == 2) failed = true;
            int32_t c = failed ? 0 : RValue_ToInt32(&out);
            RValue_Free(&out);
            return c < 0;
        });
        RValue_Free(&method);
        if (failed) return;
    }
    // The comparator may have resized the array: only the positions still there take values.
    RValueArray* now = ArrayValueArg(args, 0)->arr;
    int32_t n = std::min(Len(now), sorted.Size());
    for (int32_t i = 0; i < n; ++i) Array_PutCopy(now, i, sorted.At(i));
}

void F_ArrayReverse(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    ArrayRange r = RangeArgs(a, argc, args, 1);
    Array_SetLength(out, r.count);
    // Reverses the order of the walk, not of the indices. For [1, 2, 3, 4] with offset 3 and
    // length -2 the walk sees 4 and 3, so the result is [3, 4].
    for (int32_t k = 0; k < r.count; ++k) Array_PutCopy(out, r.count - 1 - k, &a->items[r.At(k)]);
}

// The lowest index of a walk and its number of elements.
std::pair<int32_t, int32_t> Block(const ArrayRange& r) {
    // For code that works on a block and does not care about direction. First 4, count 3, step -1
    // gives low index 2 and count 3.
    return {r.step > 0 ? r.first : r.first - r.count + 1, r.count > 0 ? r.count : 0};
}

void F_ArrayReverseExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, 0);
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    auto [lo, n] = Block(RangeArgs(a, argc, args, 1));
    // Swaps raw bits, so no reference count changes. With lo 1 and n 3 there is one swap, of 1 and
    // 3, and the middle element stays.
    for (int32_t i = 0; i < n / 2; ++i) std::swap(a->items[lo + i], a->items[lo + n - 1 - i]);
    RValue_SetReal(&result, n);
}

void ShuffleBlock(RValue* items, int32_t n) {
    // Makes 8 rounds per element with two random draws each, so 3 elements use 24 rounds and 48
    // draws. The number of draws depends only on n, and changing it would shift later values of
    // the shared generator. The 64-bit counter keeps n * 8 from overflowing.
    for (int64_t t = 0; n > 0 && t < int64_t(n) * 8; ++t) {
        uint32_t i = Random_Int(n);
        uint32_t j = Random_Int(n);
        // A draw outside 0 to n - 1 is dropped rather than drawn again.
        if (i < uint32_t(n) && j < uint32_t(n)) std::swap(items[i], items[j]);
    }
}

void F_ArrayShuffle(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    auto [lo, n] = Block(RangeArgs(a, argc, args, 1));
    Array_SetLength(out, n);
    // Copies the block in index order, even for a backward range, since the shuffle that follows
    // makes the direction irrelevant.
    for (int32_t i = 0; i < n; ++i) Array_PutCopy(out, i, &a->items[lo + i]);
    ShuffleBlock(out->items, n);
}

void F_ArrayShuffleExt(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    auto [lo, n] = Block(RangeArgs(a, argc, args, 1));
    if (n > 0) ShuffleBlock(a->items + lo, n);
}

// ---- Callbacks ---------------------------------------------------------------------------------

// One walk with a callback: the walk is fixed before the first call, each element is handed
// out as a copy, and a step whose index the callback has moved past the end is skipped.
class CallbackWalk {
public:
    CallbackWalk(QBObjectBase* self, QBObjectBase* other, int argc, Args args, int rangeAt)
        : m_self(self), m_other(other), m_args(args) {
        // Set first, because the destructor frees m_method also when the constructor returns early
        // below.
        RValue_InitUndefined(&m_method);
        m_array = ArrayArg(args, 0, false);
        if (!m_array) return;
        if (argc < 2) {
            // A null m_array is the sign of failure that Ok reads. It is not used for element
            // access after construction; Now looks the array up again each time.
            m_array = nullptr;
            return;
        }
        const RValue* f = Arg_GetMethod(args, 1, self, other);
        if (!f) {
            m_array = nullptr;
            return;
        }
        RValue_Copy(&m_method, f);
        // rangeAt is the position of the optional offset argument: 2 for most callers, 3 for
        // array_reduce, whose initial value comes first.
        m_range = RangeArgs(m_array, argc, args, rangeAt);
    }
    ~CallbackWalk() { RValue_Free(&m_method); }
    CallbackWalk(const CallbackWalk&) = delete;
    CallbackWalk& operator=(const CallbackWalk&) = delete;

    bool Ok() const { return m_array != nullptr; }
    const ArrayRange& Range() const { return m_range; }
    // The array as it is now (a callback may have replaced the argument's record).
    RValueArray* Now() const {
        const RValue* v = ArrayValueArg(m_args, 0);
        return RValue_Kind(v) == KIND_ARRAY ? v->arr : nullptr;
    }
    // Copies element k of the walk into out; false when it no longer exists.
    bool Element(int32_t k, RValue* out) const {
        RValueArray* a = Now();
        int32_t i = m_range.At(k);
        if (!a || i < 0 || i >= a->length) return false;
        // The caller owns the copy and must free it, but only when this returns true; otherwise
        // out has not been written.
        RValue_Copy(out, &a->items[i]);
        return true;
    }
    // Calls the callback with (element, index) or (acc, element, index); false when an error
    // is propagating.
    bool Call(RValue* out, int argc, RValue* callArgs) {
        return Method_CallIfMethod(m_self, m_other, out, &m_method, argc, callArgs) != 2;
    }
    // Calls the callback on element k; *present is false when it is gone.
    bool CallOn(int32_t k, RValue* out, bool* present) {
        RValue pair[2];
        *present = Element(k, &pair[0]);
        // A missing element is not a failure: the return is true, and the callback was not called.
        // Callers have to look at present before they use out.
        if (!*present) return true;
        RValue_InitReal(&pair[1], m_range.At(k));
        bool ok = Call(out, 2, pair);
        RValue_Free(&pair[0]);
        return ok;
    }

private:
    QBObjectBase* m_self;
    QBObjectBase* m_other;
    Args m_args;
    RValueArray* m_array = nullptr;
    RValue m_method;
    ArrayRange m_range{0, 0, 1};
};

// Runs the predicate on element k: 1 true, 0 false, -1 gone, -2 error.
int Predicate(CallbackWalk& walk, int32_t k) {
    RValue out;
    RValue_InitUndefined(&out);
    bool present;
    bool ok = walk.CallOn(k, &out, &present);
    // The error test comes first, and a gone element is told apart from a false answer, so that
    // array_all does not take a vanished element as a failed test.
    int answer = !ok ? -2 : !present ? -1 : RValue_ToBool(&out) ? 1 : 0;
    RValue_Free(&out);
    return answer;
}

void F_ArrayForeach(RValue&, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    CallbackWalk walk(self, other, argc, args, 2);
    for (int32_t k = 0; walk.Ok() && k < walk.Range().count; ++k) {
        RValue out;
        RValue_InitUndefined(&out);
        bool present;
        bool ok = walk.CallOn(k, &out, &present);
        // The callback's return value is ignored, so returning false does not end the walk; only
        // an error does.
        RValue_Free(&out);
        if (!ok) return;
    }
}

// Serves three built-ins: neither flag keeps the callback's results, filter alone keeps the
// elements whose answer is true, and copyWhile also stops at the first answer that is not. For [1,
// 2, 5, 1] with a test for less than 3, filter gives [1, 2, 1] and copyWhile gives [1, 2].
void MapOrFilter(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args, bool filter,
                 bool copyWhile) {
    FunctionArray_Create(&result, 0, g_CurrentSelf);
    CallbackWalk walk(self, other, argc, args, 2);
    ValueList kept;
    for (int32_t k = 0; walk.Ok() && k < walk.Range().count; ++k) {
        RValue element, out;
        RValue_InitUndefined(&out);
        if (!walk.Element(k, &element)) continue;
        // pair shares the reference held by element, so only element is freed at the end of the
        // step.
        RValue pair[2] = {element, {}};
        RValue_InitReal(&pair[1], walk.Range().At(k));
        bool ok = walk.Call(&out, 2, pair);
        bool stop = !ok;
        if (ok) {
            if (!filter && !copyWhile)
                kept.Push(&out);
            else if (RValue_ToBool(&out))
                kept.Push(&element);
            else if (copyWhile)
                stop = true;
        }
        RValue_Free(&out);
        RValue_Free(&element);
        if (stop) break;
    }
    // Whatever was kept before an error stops the walk is still written. The kind is tested again
    // because script code ran since result was made.
    if (RValue_Kind(&result) != KIND_ARRAY) return;
    Array_SetLength(result.arr, kept.Size());
    for (int32_t i = kept.Size() - 1; i >= 0; --i) Array_PutCopy(result.arr, i, kept.At(i));
}

void F_ArrayMap(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, Args args) {
    MapOrFilter(r, s, o, argc, args, false, false);
}
void F_ArrayFilter(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, Args args) {
    MapOrFilter(r, s, o, argc, args, true, false);
}
void F_ArrayCopyWhile(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, Args args) {
    MapOrFilter(r, s, o, argc, args, true, true);
}

// Writes value into element i of the argument's array when it still exists.
void PutIfPresent(Args args, int32_t i, const RValue* value) {
    RValue* v = ArrayValueArg(args, 0);
    if (RValue_Kind(v) == KIND_ARRAY && v->arr && i >= 0 && i < v->arr->length) Array_PutCopy(v->arr, i, value);
}

void F_ArrayMapExt(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    RValue_SetReal(&result, 0);
    // Asks for write access before the walk, which itself reads the array only for reading, so an
    // array that may not be changed is refused before the first callback.
    if (argc >= 1 && !ArrayArg(args, 0, true)) return;
    CallbackWalk walk(self, other, argc, args, 2);
    if (!walk.Ok()) return;
    for (int32_t k = 0; k < walk.Range().count; ++k) {
        RValue out;
        RValue_InitUndefined(&out);
        bool present;
        bool ok = walk.CallOn(k, &out, &present);
        // Written back at once, so a later callback that reads the array sees the elements already
        // mapped.
        if (ok && present) PutIfPresent(args, walk.Range().At(k), &out);
        RValue_Free(&out);
        if (!ok) break;
    }
    RValue_SetReal(&result, walk.Range().count);
}

void F_ArrayFilterExt(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    RValue_SetReal(&result, 0);
    if (argc >= 1 && !ArrayArg(args, 0, true)) return;
    CallbackWalk walk(self, other, argc, args, 2);
    if (!walk.Ok()) return;
    int32_t kept = 0;
    for (int32_t k = 0; k < walk.Range().count; ++k) {
        RValue element;
        // Taken before the predicate runs, so the value kept is the one from before the call even
        // if the callback changes that element.
        if (!walk.Element(k, &element)) continue;
        int answer = Predicate(walk, k);
        // Kept elements are packed into the first positions of the walk, and the array is not
        // shortened; the returned count tells the caller how many to use. Keeping values over 4 in
        // [5, 1, 6, 2] leaves [5, 6, 6, 2] and returns 2. kept never runs ahead of k, so no unread
        // element is overwritten.
        if (answer == 1) PutIfPresent(args, walk.Range().At(kept++), &element);
        RValue_Free(&element);
        if (answer == -2) break;
    }
    RValue_SetReal(&result, kept);
}

void F_ArrayFindIndex(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    RValue_SetReal(&result, -1);
    CallbackWalk walk(self, other, argc, args, 2);
    for (int32_t k = 0; walk.Ok() && k < walk.Range().count; ++k) {
        int answer = Predicate(walk, k);
        if (answer == 1) {
            // Gives the array index, so a backward walk finds the last matching element. Elements
            // that are gone are passed over.
            RValue_SetReal(&result, walk.Range().At(k));
            return;
        }
        if (answer == -2) return;
    }
}

void AnyOrAll(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args, bool all) {
    // Set to the answer for an empty range: false for any, true for all. The walk changes it only
    // on the first element that decides the matter, and ends there.
    RValue_SetBool(&result, all);
    CallbackWalk walk(self, other, argc, args, 2);
    for (int32_t k = 0; walk.Ok() && k < walk.Range().count; ++k) {
        int answer = Predicate(walk, k);
        if (answer == -2) return;
        if (answer == (all ? 0 : 1)) {
            RValue_SetBool(&result, !all);
            return;
        }
    }
}
void F_ArrayAny(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, Args args) { AnyOrAll(r, s, o, argc, args, false); }
void F_ArrayAll(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, Args args) { AnyOrAll(r, s, o, argc, args, true); }

void F_ArrayReduce(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    // The offset and length can only be present when an initial value is, so the form without one
    // covers the whole array.
    CallbackWalk walk(self, other, argc, args, 3);
    if (!walk.Ok()) return;
    RValue acc;
    int32_t k = 0;
    if (argc >= 3) {
        RValue_Copy(&acc, &args[2]);
    } else {
        if (walk.Range().count <= 0 || !walk.Element(0, &acc)) {
            Error_Report("array_reduce :: called with both empty array and no initial value");
            return;
        }
        // The first element has become the accumulator, so the calls begin with the second.
        // Summing [1, 2, 3] calls with (1, 2, 1), then (3, 3, 2), and ends with 6.
        k = 1;
    }
    for (; k < walk.Range().count; ++k) {
        RValue call[3];
        // Borrows the accumulator's reference for the call, so it is acc and not call[0] that gets
        // freed afterwards.
        call[0] = acc;
        if (!walk.Element(k, &call[1])) continue;
        RValue_InitReal(&call[2], walk.Range().At(k));
        RValue out;
        RValue_InitUndefined(&out);
        bool ok = walk.Call(&out, 3, call);
        RValue_Free(&call[1]);
        RValue_Free(&acc);
        // Takes over the reference in out, which is therefore not freed here. The old accumulator
        // had to be released first.
        acc = out;
        if (!ok) break;
    }
    RValue_CopyInto(&result, &acc);
    RValue_Free(&acc);
}

// ---- Sets ---------------------------------------------------------------------------------------

void UniqueWalk(RValueArray* a, const ArrayRange& r, ValueList& out) {
    std::unordered_set<uint32_t> seen;
    for (int32_t k = 0; k < r.count; ++k) {
        const RValue* e = &a->items[r.At(k)];
        // Values count as the same when their hashes match; ValuesEqual and its tolerance play no
        // part. The first one met is kept, so a backward range keeps the last occurrence.
        if (seen.insert(RValue_ToHash(e)).second) out.Push(e);
    }
}

void F_ArrayUnique(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, false);
    if (!a) return;
    ValueList unique;
    UniqueWalk(a, RangeArgs(a, argc, args, 1), unique);
    Array_SetLength(out, unique.Size());
    for (int32_t i = unique.Size() - 1; i >= 0; --i) Array_PutCopy(out, i, unique.At(i));
}

void F_ArrayUniqueExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, 0);
    if (argc < 1) return;
    RValueArray* a = ArrayArg(args, 0, true);
    if (!a) return;
    ArrayRange r = RangeArgs(a, argc, args, 1);
    ValueList unique;
    UniqueWalk(a, r, unique);
    // Writes the distinct values over the start of the walk and leaves the length alone. [1, 1, 2]
    // becomes [1, 2, 2] and returns 2. The list holds its own references, so overwriting the
    // elements they came from does no harm.
    for (int32_t k = 0; k < unique.Size(); ++k) Array_PutCopy(a, r.At(k), unique.At(k));
    RValue_SetReal(&result, unique.Size());
}

void F_ArrayUnion(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 2) {
        Error_Report("array_union :: needs at least 2 arguments to operate on");
        return;
    }
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    // One set serves all the arguments, so the result has values in the order of their first
    // appearance: [1, 2] and [2, 3] give [1, 2, 3].
    std::unordered_set<uint32_t> seen;
    ValueList values;
    for (int k = 0; k < argc; ++k) {
        RValueArray* a = ArrayArg(args, k, false);
        if (!a) return;
        for (int32_t i = 0; i < a->length; ++i)
            if (seen.insert(RValue_ToHash(&a->items[i])).second) values.Push(&a->items[i]);
    }
    Array_SetLength(out, values.Size());
    for (int32_t i = values.Size() - 1; i >= 0; --i) Array_PutCopy(out, i, values.At(i));
}

void F_ArrayIntersection(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 2) {
        Error_Report("array_intersection :: needs at least 2 arguments to operate on");
        return;
    }
    RValueArray* out = FunctionArray_Create(&result, 0, g_CurrentSelf);
    // Checks the arguments before any hashing, so the loops below can take the records without
    // further reports.
    for (int k = 0; k < argc; ++k)
        if (!ArrayArg(args, k, false)) return;
    // Each hash's counter holds the last argument position it was seen in, step by step.
    std::unordered_map<uint32_t, int> position;
    for (int k = 1; k < argc; ++k) {
        RValueArray* a = args[k].arr;
        if (RValue_Kind(&args[k]) != KIND_ARRAY) a = ArrayValueArg(args, k)->arr;
        for (int32_t i = 0; i < Len(a); ++i) {
            uint32_t h = RValue_ToHash(&a->items[i]);
            auto it = position.find(h);
            int before = it == position.end() ? 0 : it->second;
            // A hash moves on to k only when it was in argument k - 1, so a gap in one array drops
            // it for good. A repeat within the same array changes nothing. For [1, 2, 3], [2, 3]
            // and [3, 4], the hashes of 2 and 3 reach 1, only 3 reaches 2, and 4 is never entered.
            if (k == 1 || before == k - 1) position[h] = k;
        }
    }
    ValueList values;
    RValueArray* first = ArrayValueArg(args, 0)->arr;
    for (int32_t i = 0; i < Len(first); ++i) {
        uint32_t h = RValue_ToHash(&first->items[i]);
        auto it = position.find(h);
        if (it != position.end() && it->second == argc - 1) {
            values.Push(&first->items[i]);
            // Resetting to 0 keeps a repeated value of the first array from being added twice, as
            // argc - 1 is at least 1.
            it->second = 0;
        }
    }
    Array_SetLength(out, values.Size());
    for (int32_t i = values.Size() - 1; i >= 0; --i) Array_PutCopy(out, i, values.At(i));
}

}  // namespace

void TXL_array_get(RValue* result, RValue* arrayValue, int32_t index, bool write) {
    if (RValue_Kind(arrayValue) != KIND_ARRAY || !arrayValue->arr) {
        // Replaces what result held with undefined and raises no error, unlike the script function
        // array_get.
        RValue_Free(result);
        RValue_InitUndefined(result);
        return;
    }
    GetElement(*result, arrayValue, index, write, "array_get");
}

void TXL_array_set(RValue* arrayValue, int32_t index, const RValue* value) {
    RValue ignored;
    // A plain store writes no result, but SetElement needs a valid value to refer to.
    RValue_InitUndefined(&ignored);
    if (RValue_Kind(arrayValue) != KIND_ARRAY) {
        Error_Report("array_set :: argument 0 is not an array");
        return;
    }
    if (!Arg_ReadArray(arrayValue, 0, true)) return;
    SetElement(ignored, arrayValue, index, value, SetForm::Plain, "array_set");
    RValue_Free(&ignored);
}

// The table is static, so the returned pointer stays good for the whole run. Two names may share
// one function, as array_length and array_length_1d do, and the three store forms are instances of
// one template.
const ArrayFunctionEntry* Array_FunctionTable(size_t* count) {
    static const ArrayFunctionEntry kTable[] = {
        {"array_length", F_ArrayLength, 1},
        {"array_length_1d", F_ArrayLength, 1},
        {"array_length_2d", F_ArrayLength2D, 2},
        {"array_height_2d", F_ArrayHeight2D, 1},
        {"array_get", F_ArrayGet, 2},
        {"array_set", F_ArraySet<SetForm::Plain>, 3},
        {"array_set_pre", F_ArraySet<SetForm::Pre>, 3},
        {"array_set_post", F_ArraySet<SetForm::Post>, 3},
        {"array_get_2D", F_ArrayGet2D, 2},
        {"array_set_2D", F_ArraySet2D<SetForm::Plain>, 3},
        {"array_set_2D_pre", F_ArraySet2D<SetForm::Pre>, 3},
        {"array_set_2D_post", F_ArraySet2D<SetForm::Post>, 3},
        {"array_equals", F_ArrayEquals, 2},
        {"array_create", F_ArrayCreate, -1},
        {"array_copy", F_ArrayCopy, 5},
        {"array_resize", F_ArrayResize, 2},
        {"array_push", F_ArrayPush, -1},
        {"array_pop", F_ArrayPop, 1},
        {"array_shift", F_ArrayShift, 1},
        {"array_insert", F_ArrayInsert, -1},
        {"array_delete", F_ArrayDelete, 3},
        {"array_sort", F_ArraySort, 2},
        {"array_shuffle", F_ArrayShuffle, -1},
        {"array_shuffle_ext", F_ArrayShuffleExt, -1},
        {"array_first", F_ArrayFirst, 1},
        {"array_last", F_ArrayLast, 1},
        {"array_create_ext", F_ArrayCreateExt, 2},
        {"array_find_index", F_ArrayFindIndex, -1},
        {"array_get_index", F_ArrayGetIndex, -1},
        {"array_contains", F_ArrayContains, -1},
        {"array_contains_ext", F_ArrayContainsExt, -1},
        {"array_any", F_ArrayAny, -1},
        {"array_all", F_ArrayAll, -1},
        {"array_foreach", F_ArrayForeach, -1},
        {"array_reduce", F_ArrayReduce, -1},
        {"array_filter", F_ArrayFilter, -1},
        {"array_filter_ext", F_ArrayFilterExt, -1},
        {"array_map", F_ArrayMap, -1},
        {"array_map_ext", F_ArrayMapExt, -1},
        {"array_copy_while", F_ArrayCopyWhile, -1},
        {"array_unique", F_ArrayUnique, -1},
        {"array_unique_ext", F_ArrayUniqueExt, -1},
        {"array_reverse", F_ArrayReverse, -1},
        {"array_reverse_ext", F_ArrayReverseExt, -1},
        {"array_concat", F_ArrayConcat, -1},
        {"array_union", F_ArrayUnion, -1},
        {"array_intersection", F_ArrayIntersection, -1},
        {"@@array_set_owner@@", F_ArraySetOwner, 1},
    };
    *count = sizeof kTable / sizeof kTable[0];
    return kTable;
}

void InitArrayFunctions() {
    // Filled in by Array_FunctionTable from the size of the table itself, so a new entry is
    // registered without a change here.
    size_t count;
    const ArrayFunctionEntry* table = Array_FunctionTable(&count);
    for (size_t i = 0; i < count; ++i) Function_Add(table[i].name, table[i].callback, table[i].argc, true);
}
