// Script arrays: shared, growable vectors of values, copied on write by a self other than the
// one that made them, and the property objects that stand in for an array or a member.
#pragma once

#include "Code_Function.h"
#include "Code_Main.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>

struct GCArrayThing;

// Getters and setters of property objects: (self, other, result, count, argument pointers).
using PropertyFunction = void (*)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);

struct RValueArray {
    static constexpr int32_t kFlagImmutable = 1;

    GCArrayThing* holder;  // the collector object that owns this record
    RValue* items;         // length elements, or null while empty
    QBObjectBase* owner;   // the self that made or last copied the array
    int32_t refCount;      // for the copy-on-write decision only; never frees
    int32_t flags;
    int32_t length;
    // The length while the record is held once with no flags, else 0: an index below it is
    // written in place after one test. Array_Settle sets it again after each change of count,
    // flags or length; one left lower (a record filled in by hand) costs only the longer test.
    int32_t inPlaceLength;
};

constexpr int32_t ARRAY_INDEX_NONE = INT_MIN;  // addresses the whole value
constexpr int32_t ARRAY_COUNT_ALL = INT_MAX;   // a copy up to the end

// On at start; the options chunk sets it.
extern bool g_ArrayCopyOnWrite;

// An element access out of range, reported and cleared by the variable access code.
struct ArrayIndexError {
    bool set;
    int32_t index;
    int32_t index2;
    int32_t length;
    int32_t length2;
};
extern ArrayIndexError g_IndexError;
// The holder of the array whose element RValue_GetIndexed last handed out for writing.
extern GCArrayThing* g_ArrayWriteHolder;

inline RValue* RValueArray_Item(RValueArray* array, int32_t index) { return array->items + index; }
inline int32_t RValueArray_Length(const RValueArray* array) { return array->length; }

RValueArray* Array_New();
RValueArray* Array_CopyRange(RValueArray* src, QBObjectBase* owner, int32_t start, int32_t count);
// Makes the value a writable array of at least index + 1 elements; the element, or null for a
// negative index.
inline RValue* Array_GetForWrite(RValue* value, int32_t index);

// Element access of compiled code.
RValue* RValue_ArrayElement(RValue* value, int32_t index);
// The caller stores into the element and then pops the owner stack once.
RValue* RValue_ArrayElementForWrite(RValue* value, int32_t index);
// The store of compiled code: a copy of source into element index of value, made a writable
// array first as Array_GetForWrite does. Only a source holding a reference goes through the
// owner stack: nothing else is recorded by the collector. A negative index is reported.
inline void RValue_ArrayStore(RValue* value, int32_t index, const RValue* source);
inline void RValue_ArrayStoreReal(RValue* value, int32_t index, double d);
RValue* RValue_ArrayElementOrNull(RValue* value, int32_t index);

// The general element read (and preparation of a write, out then points at the element).
// False with out = 0 when the index is outside the array; g_IndexError tells which.
bool RValue_GetIndexed(RValue* out, RValue* value, QBObjectBase* self, int32_t index, bool forWrite, bool grow);
// The general element write.
inline void RValue_SetIndexed(RValue* target, const RValue* source, QBObjectBase* self, int32_t index);
// Stores into a value that already is an array.
int32_t RValueArray_SetElement(RValue* arrayValue, const RValue* source, QBObjectBase* self, int32_t index);
// Assignment, or a setter call when dst is a property object.
void RValue_SetViaProperty(RValue* dst, const RValue* source, QBObjectBase* self, int32_t index);

// An object of three slots: target (null: the self of the access), getter and setter.
QBObjectBase* PropertyObject_Create(QBObjectBase* target, PropertyFunction getter, PropertyFunction setter);

// ---- Inline bodies: the in-place write of the common case, everything else out of line -------

RValue* Array_GetForWriteSlow(RValue* value, int32_t index);
void RValue_SetIndexedSlow(RValue* target, const RValue* source, QBObjectBase* self, int32_t index);

void RValue_ArrayStoreSlow(RValue* value, int32_t index, const RValue* source);
void RValue_ArrayStoreRealSlow(RValue* value, int32_t index, double d);

// An array held once with no flag set, read as one word of count and flags: any self writes it
// in place, after a single test.
inline bool Array_HeldOnceWithoutFlags(const RValueArray* array) {
    static_assert(offsetof(RValueArray, flags) == offsetof(RValueArray, refCount) + sizeof(int32_t) &&
                  offsetof(RValueArray, refCount) % sizeof(uint64_t) == 0);
    constexpr uint64_t kOnceNoFlags = std::endian::native == std::endian::little ? 1 : uint64_t(1) << 32;
    uint64_t word;
    std::memcpy(&word, &array->refCount, sizeof word);
    return word == kOnceNoFlags;
}

// Called after every change of a record's count, flags or length.
inline void Array_Settle(RValueArray* array) { array->inPlaceLength = Array_HeldOnceWithoutFlags(array) ? array->length : 0; }
// A holder more or fewer.
inline void Array_CountUp(RValueArray* array) {
    ++array->refCount;
    Array_Settle(array);
}
inline void Array_CountDown(RValueArray* array) {
    --array->refCount;
    Array_Settle(array);
}

// A write at index goes straight into the value's array: no copy, no growth, no report. An index
// below the in-place length passes at once, the count, flags and length tested in one; otherwise
// the owner is asked first, the writing self's own array being the common case of a shared one.
// The kind is compared whole, an instruction fewer than masking it: a kind with a mark in
// its high bits (a value as a structure stores it) takes the caller's general path.
inline bool Array_WritableInPlace(const RValue* value, int32_t index) {
    const RValueArray* array = value->arr;
    if (value->kind != KIND_ARRAY || !array) return false;
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(array->inPlaceLength)) [[likely]]
        return true;
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array->length)) return false;
    return (array->owner == g_CurrentSelf || !g_ArrayCopyOnWrite || array->refCount == 1) &&
           !(array->flags & RValueArray::kFlagImmutable);
}

// An element's flags and kind as the one word they make in memory.
constexpr uint64_t Array_TagWord(uint32_t flags, uint32_t kind) {
    static_assert(offsetof(RValue, kind) == offsetof(RValue, flags) + sizeof(uint32_t));
    constexpr int kKindShift = std::endian::native == std::endian::little ? 32 : 0;
    return uint64_t(flags) << (32 - kKindShift) | uint64_t(kind) << kKindShift;
}
inline uint64_t Array_ElementTag(const RValue* element) {
    uint64_t tag;
    std::memcpy(&tag, &element->flags, sizeof tag);
    return tag;
}

// Read field by field: a source just built field by field is read back without a stall. Flags
// and kind are written as one word, a store fewer.
inline void Array_CopyFields(RValue* element, const RValue* source) {
    element->i64 = source->i64;
    const uint64_t tag = Array_TagWord(source->flags, source->kind);
    std::memcpy(&element->flags, &tag, sizeof tag);
}
// A source without a reference replaces the element, whose old value is released.
inline void Array_StorePlain(RValue* element, const RValue* source) {
    RValue_Free(element);
    Array_CopyFields(element, source);
}

// The in-place store with nothing to release and nothing to record: no call on this path.
inline bool Array_StoreInPlace(RValue* value, int32_t index, const RValue* source) {
    if (RValue_HoldsRef(source) || !Array_WritableInPlace(value, index)) return false;
    RValue* element = &value->arr->items[index];
    if (RValue_HoldsRef(element)) return false;
    Array_CopyFields(element, source);
    return true;
}

inline void RValue_ArrayStore(RValue* value, int32_t index, const RValue* source) {
    if (!Array_StoreInPlace(value, index, source)) RValue_ArrayStoreSlow(value, index, source);
}

// A number over an element that already is a number without flags (the common case) is the
// payload's store alone, after one test of the element's flags and kind as one word. The call
// is marked the cold way out, so a caller's loop keeps its values in registers around it.
inline void RValue_ArrayStoreReal(RValue* value, int32_t index, double d) {
    if (Array_WritableInPlace(value, index)) [[likely]] {
        RValue* element = &value->arr->items[index];
        if (Array_ElementTag(element) == Array_TagWord(0, KIND_NUMBER)) [[likely]] {
            element->real = d;
            return;
        }
        if (!RValue_HoldsRef(element)) {
            RValue_InitReal(element, d);
            element->flags = 0;
            return;
        }
    }
    RValue_ArrayStoreRealSlow(value, index, d);
}

inline RValue* Array_GetForWrite(RValue* value, int32_t index) {
    if (Array_WritableInPlace(value, index)) return &value->arr->items[index];
    return Array_GetForWriteSlow(value, index);
}

// Element kinds a plain copy replaces with nothing to release, no barrier and no setter: no
// counted reference, no object, no property (bits by the kind's low five bits, as the reference
// test takes them).
constexpr uint32_t kArrayPlainElementKinds = ~(KIND_REFERENCE_MASK | 1u << KIND_ACCESSOR);
inline bool Array_PlainKind(uint32_t kind) { return (kArrayPlainElementKinds >> (kind & 31)) & 1; }

// A source without a reference into an element that holds none and is no property: one kind
// test, a plain copy. An element that already has the source's flags and kind, a plain one,
// takes the payload alone after one compare of the two as words. False, with nothing written,
// for everything else (a string or array to release, an object, a property), which takes the
// general write.
inline bool RValue_SetIndexedPlain(RValue* target, const RValue* source, int32_t index) {
    if (RValue_HoldsRef(source) || !Array_WritableInPlace(target, index)) return false;
    RValue* element = &target->arr->items[index];
    const uint64_t tag = Array_TagWord(source->flags, source->kind);
    if (Array_ElementTag(element) != tag || !Array_PlainKind(source->kind)) [[unlikely]] {
        if (!Array_PlainKind(element->kind)) return false;
        std::memcpy(&element->flags, &tag, sizeof tag);
    }
    if (!target->arr->owner) [[unlikely]] target->arr->owner = g_CurrentSelf;
    element->i64 = source->i64;
    return true;
}

inline void RValue_SetIndexed(RValue* target, const RValue* source, QBObjectBase* self, int32_t index) {
    if (!RValue_SetIndexedPlain(target, source, index)) RValue_SetIndexedSlow(target, source, self, index);
}
