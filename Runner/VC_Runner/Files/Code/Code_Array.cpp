/*
 * Carries out the array accesses that the inline fast paths hand over: making a value an array,
 * copying a shared one, growing it, and calling the getter or setter of a property object. A write
 * first settles which record the value holds, then grows it, and only then takes the element's
 * address, since each earlier step can move the storage. Ownership is judged against
 * g_CurrentSelf, and references are recorded for the collector against a holder, often the top of
 * the owner stack, so pushes and pops must balance. RValue_GetIndexed and RValueArray_SetElement
 * leave a bad index in g_IndexError, while the element functions for compiled code report it
 * directly or return null.
 */
#include "Code_Array.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cstring>

bool g_ArrayCopyOnWrite = true;
ArrayIndexError g_IndexError = {false, 0, 0, 0, -1};
GCArrayThing* g_ArrayWriteHolder = nullptr;

namespace {

// Grows the array to newLength elements; new slots are all zero bits (number 0). The length is
// exact, the storage is not: a write one past the end (filling an array in order) finds room
// behind it most of the time, as the storage grows by half when it must move.
void Array_Grow(RValueArray* array, int32_t newLength) {
    // Callers pass a newLength above the current length; a smaller one would turn the byte count
    // of the clearing below into a huge size.
    const size_t room = MemoryManager_BlockSize(array->items) / sizeof(RValue);
    if (size_t(newLength) > room) {
        // Computed in 64 bits so that the extra half cannot overflow. Appending to 10 full
        // elements asks for 11 and gets room for 15; writing index 99 of the same array gets
        // exactly 100, because newLength is the lower bound.
        const int64_t roomy = int64_t(array->length) + array->length / 2;
        const int64_t count = std::clamp<int64_t>(roomy, newLength, INT32_MAX);
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&array->items), sizeof(RValue) * static_cast<size_t>(count),
                                 __FILE__, __LINE__);
    }
    // Room behind the length is not cleared when it is reserved, so each growth clears the slots
    // it takes in, whether or not the storage moved.
    std::memset(array->items + array->length, 0, sizeof(RValue) * static_cast<size_t>(newLength - array->length));
    array->length = newLength;
    Array_Settle(array);
}

// The object a new reference is recorded from: the container being written if one is pushed, else
// the global object.
QBObjectBase* OwnerTopOrGlobal() {
    QBObjectBase* top = GC_GetOwnerStackTop();
    return top ? top : g_GlobalObject;
}
QBObjectBase* ContainerOrGlobal() { return g_VariableContainer ? g_VariableContainer : g_GlobalObject; }

// Frees the value and makes it a new empty array, recorded from holder.
void Value_MakeNewArray(RValue* value, QBObjectBase* holder) {
    // The old content is lost. The new record has no owner yet: the caller sets one, or the first
    // self to access it through the functions below takes it over.
    RValue_Free(value);
    value->flags = 0;
    value->kind = KIND_ARRAY;
    value->arr = Array_New();
    GC_WriteBarrier(holder, value->arr->holder);
}

// Replaces the value's array by a whole copy owned by the current self.
void Value_CopyForCurrentSelf(RValue* value, QBObjectBase* holder) {
    // Array_CopyRange also takes one holder off the source, which fits here because this value
    // stops pointing at it.
    value->arr = Array_CopyRange(value->arr, g_CurrentSelf, 0, ARRAY_COUNT_ALL);
    GC_WriteBarrier(holder, value->arr->holder);
}

// Slot 0 holds the target, 1 the getter and 2 the setter. Null for an object without slots, which
// callers treat like an empty slot.
RValue* PropertySlot(QBObjectBase* property, int slot) { return property->m_slots ? &property->m_slots[slot] : nullptr; }

// The target of a property access: its own target, else the self of the access.
QBObjectBase* PropertyTarget(QBObjectBase* property, QBObjectBase* self) {
    // Can still return null once the report has returned, so both callers test the target again
    // before the call.
    RValue* slot = PropertySlot(property, 0);
    auto* target = slot ? static_cast<QBObjectBase*>(slot->ptr) : nullptr;
    if (!target) target = self;
    if (!target) Error_Report("Dynamically bound property called with NULL self");
    return target;
}

// Reads a property object through its getter into out.
void Property_Get(RValue* out, QBObjectBase* property, QBObjectBase* self, int64_t index) {
    QBObjectBase* target = PropertyTarget(property, self);
    RValue* slot = PropertySlot(property, 1);
    auto getter = slot ? reinterpret_cast<PropertyFunction>(slot->ptr) : nullptr;
    if (!getter) Error_Report("Unable to get property");
    // With nothing to call or nothing to call it on (the report returned), the read yields nothing.
    if (!getter || !target || target->m_kind == OBJECT_KIND_PROTOTYPE) return;
    // Cleared before the call, so a getter that writes no result leaves undefined rather than the
    // old content of out.
    RValue_Free(out);
    RValue_InitUndefined(out);
    out->flags = 0;
    RValue indexValue;
    // The getter's only argument. A read of the whole value passes ARRAY_INDEX_NONE here, which is
    // INT_MIN widened to 64 bits.
    RValue_InitInt64(&indexValue, index);
    indexValue.flags = 0;
    RValue* args[1] = {&indexValue};
    getter(target, target, out, 1, args);
    // For an array the barrier names the holder, since the record itself is not a collector
    // object.
    if (RValue_Kind(out) == KIND_ARRAY && out->arr)
        GC_WriteBarrier(GC_GetOwnerStackTop(), out->arr->holder);
    else if ((RValue_Kind(out) == KIND_OBJECT || RValue_Kind(out) == KIND_ACCESSOR) && out->obj)
        GC_WriteBarrier(GC_GetOwnerStackTop(), out->obj);
}

void Value_SetNumberZero(RValue* out) {
    RValue_Free(out);
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_NUMBER;
}

}  // namespace

RValueArray* Array_New() {
    auto* holder = new GCArrayThing();
    RValueArray* array = holder->m_array;
    // The 1 stands for the value about to hold the record. With copy-on-write off the count starts
    // at 0, so the in-place length stays 0 and writes pass by the longer test in
    // Array_WritableInPlace.
    array->refCount = g_ArrayCopyOnWrite ? 1 : 0;
    array->owner = nullptr;
    Array_Settle(array);
    return array;
}

RValueArray* Array_CopyRange(RValueArray* src, QBObjectBase* owner, int32_t start, int32_t count) {
    if (!src) return nullptr;
    RValueArray* copy = Array_New();
    // The copy leaves with a count of 2, one from Array_New and one from here. Its in-place length
    // is therefore 0, and its owner writes it in place through the owner test.
    if (g_ArrayCopyOnWrite) Array_CountUp(copy);
    copy->owner = owner;
    // "To the end" counts from start, so a copy from a later start stays inside the source.
    int32_t length = count == ARRAY_COUNT_ALL ? src->length - start : count;
    // From 10 elements, start 3 with ARRAY_COUNT_ALL copies 7. An explicit count is taken as
    // given, so start + count must stay within the source. Zero or less gives an empty copy.
    if (length > 0) {
        copy->items = static_cast<RValue*>(
            MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(length), __FILE__, __LINE__, true));
        copy->length = length;
        // References copied in the loop are recorded as held by the new array, not by whatever
        // container is on top at the time.
        GC_PushOwnerStack(copy->holder);
        for (int32_t i = 0; i < length; ++i) RValue_Copy(&copy->items[i], &src->items[start + i]);
        GC_PopOwnerStack(1);
    }
    Array_Settle(copy);
    // Done last, as the holder counted here moves from the source to the copy.
    if (g_ArrayCopyOnWrite) Array_CountDown(src);
    return copy;
}

// Anything but an array is replaced by a new one. A record is copied only if another self owns it
// and its count is not 1: when A's array is held twice, B's write copies it and A's write does
// not.
RValue* Array_GetForWriteSlow(RValue* value, int32_t index) {
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) {
        Value_MakeNewArray(value, OwnerTopOrGlobal());
        value->arr->owner = g_CurrentSelf;
    } else if (g_ArrayCopyOnWrite && value->arr->owner != g_CurrentSelf && value->arr->refCount != 1) {
        Value_CopyForCurrentSelf(value, OwnerTopOrGlobal());
    }
    // Fetched only now, because both branches above put a different record into the value; the
    // immutable test and the growth must apply to the one written.
    RValueArray* array = value->arr;
    if (array->flags & RValueArray::kFlagImmutable) Error_Report("Unable to write to immutable array");
    if (index >= array->length) Array_Grow(array, index + 1);
    // A negative index never grows the array, but the value has already been made a writable array
    // by then.
    return index < 0 ? nullptr : &array->items[index];
}

RValue* RValue_ArrayElement(RValue* value, int32_t index) {
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) {
        // This case hands back the value itself, whereas a bad index gives null.
        Error_Report("trying to index variable that is not an array");
        return value;
    }
    RValueArray* array = value->arr;
    // A record without an owner goes to the first self that touches it, whose later writes then
    // need no copy.
    if (!array->owner) array->owner = g_CurrentSelf;
    if (index >= 0 && index < array->length) return &array->items[index];
    Error_Report("index out of bounds request %d maximum size is %d", index, array->length);
    return nullptr;
}

RValue* RValue_ArrayElementForWrite(RValue* value, int32_t index) {
    RValue* element = Array_GetForWrite(value, index);
    // Pushed after the write access, which may have replaced the record. It happens for a null
    // element too, so the caller's pop is due in either case.
    GC_PushOwnerStack(value->arr->holder);
    return element;
}

void RValue_ArrayStoreSlow(RValue* value, int32_t index, const RValue* source) {
    // Tested before anything else, so a bad index leaves the value as it was.
    if (index < 0) {
        Error_Report("index out of bounds request %d maximum size is %d", index,
                     RValue_Kind(value) == KIND_ARRAY && value->arr ? value->arr->length : 0);
        return;
    }
    // The source may be an element of this array: find it again after the storage moves.
    RValueArray* before = RValue_Kind(value) == KIND_ARRAY ? value->arr : nullptr;
    // For a[9] = a[2] on 4 elements, the source sits at offset 2 and is looked up there again
    // after the growth. The offset must be taken beforehand, while items and length still describe
    // the old storage.
    const bool inside = before && before->items && source >= before->items && source < before->items + before->length;
    const ptrdiff_t at = inside ? source - before->items : 0;
    RValue* element = Array_GetForWrite(value, index);
    // If the value got another record instead, the old storage did not move through this call, and
    // source keeps pointing into it.
    if (inside && value->arr == before) source = before->items + at;
    if (!RValue_HoldsRef(source)) {
        Array_StorePlain(element, source);
        return;
    }
    struct OwnerScope {
        explicit OwnerScope(QBObjectBase* holder) { GC_PushOwnerStack(holder); }
        ~OwnerScope() { GC_PopOwnerStack(1); }
    } owner(value->arr->holder);
    RValue_Assign(element, source);
}

void RValue_ArrayStoreRealSlow(RValue* value, int32_t index, double d) {
    RValue number;
    RValue_InitReal(&number, d);
    number.flags = 0;
    RValue_ArrayStoreSlow(value, index, &number);
}

// An index out of range or a value of another kind gives null without a report; only an unset
// value is reported.
RValue* RValue_ArrayElementOrNull(RValue* value, int32_t index) {
    if (RValue_Kind(value) == KIND_ARRAY && value->arr && index >= 0 && index < value->arr->length)
        return &value->arr->items[index];
    if (RValue_Kind(value) == KIND_UNSET) Error_Report("ARRAY argument is unset");
    return nullptr;
}

// A read copies the element into out or runs its getter. A write leaves in out a pointer to the
// element, which stays usable only until the array's storage moves.
bool RValue_GetIndexed(RValue* out, RValue* value, QBObjectBase* self, int32_t index, bool forWrite, bool grow) {
    if (index == ARRAY_INDEX_NONE) {
        if (RValue_IsPropertyObject(value)) {
            Property_Get(out, value->obj, self, index);
            return true;
        }
        if (g_ArrayCopyOnWrite && RValue_Kind(value) == KIND_ARRAY && value->arr && !value->arr->owner)
            value->arr->owner = g_CurrentSelf;
        if (out != value) RValue_Assign(out, value);
        return true;
    }

    if (RValue_Kind(value) != KIND_ARRAY) {
        // A read of a plain value with an index reports and then yields the value itself, still
        // returning true. A write turns the value into an array instead.
        if (!forWrite) {
            bool property = RValue_IsPropertyObject(value);
            if (!property) Error_Report("trying to index a variable which is not an array");
            if (property)
                Property_Get(out, value->obj, self, index);
            else if (out != value)
                RValue_Assign(out, value);
            return true;
        }
        Value_MakeNewArray(value, ContainerOrGlobal());
    }

    RValueArray* array = value->arr;
    if (array) {
        if (!array->owner) array->owner = g_CurrentSelf;
        if (index >= 0) {
            if (forWrite && grow && index >= array->length) Array_Grow(array, index + 1);
            // Ownership alone decides here: another self's record is copied even when it is held
            // once. Without grow no copy is made.
            if (g_ArrayCopyOnWrite && forWrite && grow && array->owner != g_CurrentSelf) {
                Value_CopyForCurrentSelf(value, ContainerOrGlobal());
                array = value->arr;
            }
            if (index < array->length) {
                RValue* element = &array->items[index];
                if (!forWrite) {
                    if (RValue_IsPropertyObject(element))
                        Property_Get(out, element->obj, self, index);
                    else
                        RValue_Assign(out, element);
                    g_ArrayWriteHolder = nullptr;
                    return true;
                }
                // The element handed out for writing is made an array itself, ready for a further
                // index. For a[2][5], a number in a[2] gives way to an empty array.
                if (RValue_Kind(element) != KIND_ARRAY) Value_MakeNewArray(element, array->holder);
                RValue_Free(out);
                out->ptr = element;
                out->flags = 0;
                out->kind = KIND_PTR;
                g_ArrayWriteHolder = array->holder;
                return true;
            }
        }
    }
    // Reached by a negative index, by one past the end that was not grown to, and by an array
    // value without a record, which counts as length 0.
    g_IndexError = {true, index, 0, array ? array->length : 0, -1};
    Value_SetNumberZero(out);
    return false;
}

void RValue_SetIndexedSlow(RValue* target, const RValue* source, QBObjectBase* self, int32_t index) {
    bool isArray = RValue_Kind(target) == KIND_ARRAY;
    // Property objects are tested before any array is made, so that a write with an index reaches
    // the setter instead of replacing the property.
    if ((!isArray && index == ARRAY_INDEX_NONE) || RValue_IsPropertyObject(target)) {
        RValue_SetViaProperty(target, source, self, index);
        return;
    }
    if (isArray && index == ARRAY_INDEX_NONE) {
        if (RValue_Kind(source) == KIND_ARRAY && source->arr && !source->arr->owner) source->arr->owner = g_CurrentSelf;
        RValue_Assign(target, source);
        return;
    }
    if (!isArray || !target->arr) {
        Value_MakeNewArray(target, GC_GetOwnerStackTop());
    } else if (g_ArrayCopyOnWrite && target->arr->owner != g_CurrentSelf && target->arr->refCount != 1) {
        Value_CopyForCurrentSelf(target, OwnerTopOrGlobal());
    }
    // Covers the record just made as well as an older one that nobody has claimed.
    if (!target->arr->owner) target->arr->owner = g_CurrentSelf;
    RValueArray_SetElement(target, source, self, index);
}

int32_t RValueArray_SetElement(RValue* arrayValue, const RValue* source, QBObjectBase* self, int32_t index) {
    RValueArray* array = arrayValue->arr;
    if (array->flags & RValueArray::kFlagImmutable) Error_Report("Unable to write to immutable array");
    if (index >= array->length) {
        // The source may be an element of this array: find it again after the storage moves.
        const RValue* oldItems = array->items;
        // Must be worked out before Array_Grow, which changes both the length and the address
        // compared here.
        bool inside = oldItems && source >= oldItems && source < oldItems + array->length;
        ptrdiff_t at = inside ? source - oldItems : 0;
        Array_Grow(array, index + 1);
        if (inside) source = array->items + at;
    }
    // Nothing is stored for a negative index, and the current length is returned instead of the
    // owner stack's result.
    if (index < 0) {
        g_IndexError = {true, index, 0, array->length, -1};
        return array->length;
    }
    // The holder stays on top during the store, so a setter called for a property element runs
    // with it there too.
    GC_PushOwnerStack(array->holder);
    RValue_SetViaProperty(&array->items[index], source, self, index);
    return GC_PopOwnerStack(1);
}

void RValue_SetViaProperty(RValue* dst, const RValue* source, QBObjectBase* self, int32_t index) {
    if (!RValue_IsPropertyObject(dst)) {
        // Assigning a value to itself is skipped, as there is nothing to change.
        if (dst != source) RValue_Assign(dst, source);
        return;
    }
    QBObjectBase* property = dst->obj;
    QBObjectBase* target = PropertyTarget(property, self);
    RValue* slot = PropertySlot(property, 2);
    auto setter = slot ? reinterpret_cast<PropertyFunction>(slot->ptr) : nullptr;
    if (!setter) Error_Report("Unable to set property");
    if (!setter || !target) return;
    // Takes whatever the setter returns; it is freed afterwards, so a returned string or array is
    // not left behind.
    RValue scratch;
    RValue_InitUndefined(&scratch);
    scratch.flags = 0;
    RValue indexValue;
    RValue_InitInt64(&indexValue, index);
    indexValue.flags = 0;
    // One counted argument; the index follows it.
    RValue* args[2] = {const_cast<RValue*>(source), &indexValue};
    setter(target, target, &scratch, 1, args);
    RValue_Free(&scratch);
}

QBObjectBase* PropertyObject_Create(QBObjectBase* target, PropertyFunction getter, PropertyFunction setter) {
    QBObjectBase* property = QBObjectBase_Alloc(3, KIND_UNDEFINED, OBJECT_KIND_PROPERTY, true);
    property->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    property->m_className = "Property";
    property->m_prototype = nullptr;
    // The order must match the slot numbers used by PropertyTarget, Property_Get and
    // RValue_SetViaProperty. A null getter or setter is accepted here and reported only on access.
    void* pointers[3] = {target, reinterpret_cast<void*>(getter), reinterpret_cast<void*>(setter)};
    for (int i = 0; i < 3; ++i) {
        property->m_slots[i].ptr = pointers[i];
        property->m_slots[i].flags = 0;
        property->m_slots[i].kind = KIND_PTR;
    }
    return property;
}
