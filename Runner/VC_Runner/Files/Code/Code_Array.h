// The array record behind KIND_ARRAY values, as far as values and their text need it.
#pragma once

#include "Code_Main.h"

struct GCArrayThing;

struct RValueArray {
    static constexpr int32_t kFlagImmutable = 1;

    GCArrayThing* holder;  // the collector object that owns this record
    RValue* items;         // length elements, or null while empty
    QBObjectBase* owner;   // the self that made or last copied the array
    int32_t refCount;      // for the copy-on-write decision only; never frees
    int32_t flags;
    int32_t length;
};

constexpr int32_t ARRAY_INDEX_NONE = -2147483647 - 1;

inline RValue* RValueArray_Item(RValueArray* array, int32_t index) { return array->items + index; }
inline int32_t RValueArray_Length(const RValueArray* array) { return array->length; }

// The general element read of scripts. Reads element index of value into out (old out freed);
// false with out = 0 when the index is outside the array or value holds no array record.
bool RValue_GetIndexed(RValue* out, RValue* value, QBObjectBase* self, int32_t index, bool forWrite, bool grow);
