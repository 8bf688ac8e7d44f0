/*
 * Copies, releases and converts the runtime's dynamic values, whose kind word selects the live
 * member of a shared payload. The AddRef functions fill in a payload and register the new
 * reference, RValue_Release drops one, and RValue_Assign orders both so that source and
 * destination may share a record. Strings and arrays carry counts, while objects rely on the
 * collector's write barrier. The numeric conversions switch on the kind, pass objects through the
 * object model first, and send kinds they cannot use to Error_Report before returning a fallback.
 * RValue_ToInt32 and RValue_ToBool test for a number first and leave the rest to out-of-line
 * helpers.
 */
#include "Code_Main.h"

#include "Code_Array.h"
#include "Code_CRC32.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"

#include <cmath>
#include <cstdlib>

// ---- Lifetime -------------------------------------------------------------------------------

void RValue_AddRefArray(RValue* dst, const RValue* src) {
    RValueArray* array = src->arr;
    // Stored before the null test, so a null source still leaves dst with a null payload instead
    // of its old bits.
    dst->arr = array;
    if (!array) return;
    Array_CountUp(array);
    // An array without an owner is claimed by the current self; an existing owner is kept.
    if (!array->owner) array->owner = g_CurrentSelf;
    // The barrier is given the array's holder, not the array record itself.
    GC_WriteBarrier(GC_GetOwnerStackTop(), array->holder);
}

// Objects carry no count here: the pointer is copied and the collector is told of the new
// reference, which is why RValue_Release has nothing to undo for them.
void RValue_AddRefObject(RValue* dst, const RValue* src) {
    dst->obj = src->obj;
    if (src->obj) GC_WriteBarrier(GC_GetOwnerStackTop(), src->obj);
}

void RValue_AddRefBarrier(RValue* dst, const RValue* src) {
    if (RValue_Kind(src) != KIND_ARRAY) {
        // RValue_AddRef writes no payload for kinds without a reference, so the caller must copy
        // the 64-bit payload of those itself.
        RValue_AddRef(dst, src);
        return;
    }
    dst->arr = src->arr;
    if (src->arr) GC_WriteBarrier(GC_GetOwnerStackTop(), src->arr->holder);
}

void RValue_ReleaseString(RValue* v) noexcept {
    if (v->str) RefString_Release(v->str);
    // With the pointer cleared, a second release does nothing, and the value, still of string
    // kind, reads as a string without text.
    v->str = nullptr;
}

// Only the string case clears the payload. After releasing an array or an owned pointer, the
// caller must overwrite the value before it is used or released again.
void RValue_Release(RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_STRING:
            RValue_ReleaseString(v);
            break;
        case KIND_ARRAY:
            if (RValueArray* array = v->arr) {
                // Counting down does not free the record, so its owner can still be read and set
                // on the next line.
                Array_CountDown(array);
                if (!array->owner) array->owner = g_CurrentSelf;
            }
            break;
        case KIND_PTR:
            // RValue_Free filters on KIND_REFERENCE_MASK (0x46: bits 1, 2 and 6), which leaves out
            // kind 3, so an owned pointee is destroyed only by a direct call to RValue_Release.
            if ((v->flags & RVFLAG_OWNS_POINTEE) && v->ptr) delete static_cast<CInstanceBase*>(v->ptr);
            break;
        default:
            break;
    }
}

void RValue_Assign(RValue* dst, const RValue* src) {
    if (dst == src) return;
    // From here on src is not read again, so nothing that freeing dst changes can alter the value
    // being assigned.
    const RValue saved = *src;
    // The source's record is held across the release of dst's old value, which may hold the
    // last reference to it (for strings also when src is an uncounted copy of dst).
    switch (RValue_Kind(&saved)) {
        case KIND_STRING:
            // Example: dst holds the only count and src is an uncounted copy. The count goes from
            // 1 to 2, freeing dst brings it back to 1, and dst keeps that one. Without this step
            // the record would be gone before it is stored.
            if (saved.str) ++saved.str->refCount;
            RValue_Free(dst);
            dst->kind = saved.kind;
            dst->flags = saved.flags;
            dst->str = saved.str;  // the count taken above is dst's
            return;
        case KIND_ARRAY:
            if (saved.arr) Array_CountUp(saved.arr);
            RValue_Free(dst);
            // Only the temporary count is dropped here; RValue_AddRef below takes the lasting one,
            // together with the owner and the barrier.
            if (saved.arr) Array_CountDown(saved.arr);
            break;
        default:
            RValue_Free(dst);
            break;
    }
    dst->kind = saved.kind;
    dst->flags = saved.flags;
    // Strings have already returned, so RValue_AddRef handles just arrays and objects here; other
    // kinds copy all 64 bits, whichever member is live.
    if (RValue_HoldsRef(&saved))
        RValue_AddRef(dst, &saved);
    else
        dst->i64 = saved.i64;
}

// ---- Names ----------------------------------------------------------------------------------

const char* RValue_KindName(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER: return "number";
        case KIND_STRING: return "string";
        case KIND_ARRAY: return "array";
        case KIND_PTR: return "ptr";
        case KIND_VEC3: return "vec3";
        case KIND_UNDEFINED: return "undefined";
        // The null test must come first, as QBObjectBase_IsMethod is given the object; a null
        // object is named "struct".
        case KIND_OBJECT: return v->obj && QBObjectBase_IsMethod(v->obj) ? "method" : "struct";
        case KIND_INT32: return "int32";
        case KIND_VEC4: return "vec4";
        case KIND_VEC44: return "vec44";
        case KIND_INT64: return "int64";
        case KIND_ACCESSOR: return "accessor";
        case KIND_NULL: return "null";
        case KIND_BOOL: return "bool";
        case KIND_ITERATOR: return "iterator";
        case KIND_REF: return "ref";
        default: return "unknown";
    }
}

// Expects the high half of a handle, as Ref_Type returns it: 0x0100000100000005 has type 0x1000001
// and index 5, and is named "sprite".
const char* Ref_TypeName(uint32_t typeId) {
    switch (typeId) {
        case REF_OBJECT: return "object";
        case REF_SPRITE: return "sprite";
        case REF_SOUND: return "sound";
        case REF_ROOM: return "room";
        case REF_BACKGROUND: return "background";
        case REF_PATH: return "path";
        case REF_SCRIPT: return "script";
        case REF_FONT: return "font";
        case REF_TIMELINE: return "timeline";
        case REF_TILES: return "tiles";
        case REF_SHADER: return "shader";
        case REF_SEQUENCE: return "sequence";
        case REF_ANIMCURVE: return "animcurve";
        case REF_PARTICLE_SYSTEM_RESOURCE: return "particle system resource";
        case REF_DS_LIST: return "ds_list";
        case REF_DS_MAP: return "ds_map";
        case REF_DS_GRID: return "ds_grid";
        case REF_DS_QUEUE: return "ds_queue";
        case REF_DS_STACK: return "ds_stack";
        case REF_DS_PRIORITY: return "ds_priority";
        case REF_INSTANCE: return "instance";
        case REF_DBGREF: return "dbgref";
        case REF_PARTICLE_SYSTEM_INSTANCE: return "particle system instance";
        case REF_PARTICLE_EMITTER: return "particle emitter";
        case REF_PARTICLE_TYPE: return "particle type";
        case REF_BUFFER: return "buffer";
        case REF_VERTEX_BUFFER: return "vertex buffer";
        case REF_VERTEX_FORMAT: return "vertex format";
        case REF_SURFACE: return "surface";
        case REF_TIME_SOURCE: return "time source";
        default: return "unknown";
    }
}

// ---- Conversions ----------------------------------------------------------------------------

namespace {

// Truncation toward zero; NaN and values outside the int32 range give INT32_MIN.
int32_t RealToInt32Saturated(double d) {
    // Both bounds are open because the fraction is cut off: 2147483647.9 still gives 2147483647,
    // and -2147483648.9 gives -2147483648. NaN fails both comparisons. The test must precede the
    // cast, which is undefined for values that do not fit.
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

// Truncation toward zero; NaN and finite values outside the int64 range give INT64_MIN.
int64_t RealToInt64Truncated(double d) {
    // The lower bound is inclusive because -2^63 is an exact double. The upper one is exclusive
    // because INT64_MAX is not: the nearest double is 2^63, already out of range.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

// A missing record and a record without text both come out as null, so callers need one test.
const char* StringText(const RValue* v) { return v->str ? v->str->text : nullptr; }

// An object turned into a number by the object model: a number or an int64, never a reference.
RValue ObjectAsNumber(const RValue* v) {
    RValue number;
    RValue_InitReal(&number, 0.0);
    // RValue_InitReal sets only payload and kind, so the flags of this fresh value are cleared by
    // hand.
    number.flags = 0;
    JS_ToNumber(&number, v, false);
    return number;
}

}  // namespace

double RValue_ToReal(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return v->real;
        case KIND_STRING: {
            const char* text = StringText(v);
            if (!text) return 0.0;
            double d;
            // d is read only after a successful parse, since it has no starting value.
            if (String_ToNumber(text, &d)) return d;
            Error_Report("unable to convert string \"%s\" to number", text);
            return 0.0;
        }
        case KIND_INT32:
        case KIND_REF:
            // For a handle this is the table index alone; the type id in the high half is dropped.
            return static_cast<double>(v->i32);
        case KIND_INT64:
            // Beyond 2^53 a double cannot hold every integer: 9007199254740993 becomes
            // 9007199254740992.
            return static_cast<double>(v->i64);
        case KIND_OBJECT: {
            const RValue number = ObjectAsNumber(v);
            // The object model returned a number or an int64, so this second call ends without
            // another object step, and the local needs no release.
            return RValue_ToReal(&number);
        }
        case KIND_UNSET:
            Error_Report("REAL argument is unset");
            return 0.0;
        default:
            Error_Report("REAL argument incorrect type %s", RValue_KindName(v));
            return 0.0;
    }
}

namespace {
int32_t OtherKindToInt32(const RValue* v);
bool OtherKindToBool(const RValue* v);
}  // namespace

// A number, by far the most common argument, is converted without a frame, before the table
// jump of the other kinds.
int32_t RValue_ToInt32(const RValue* v) {
    if (RValue_Kind(v) == KIND_NUMBER) [[likely]] return RealToInt32Saturated(v->real);
    return OtherKindToInt32(v);
}

bool RValue_ToBool(const RValue* v) {
    // The threshold is strict: 0.5, negative numbers and NaN are false, 0.51 is true.
    if (RValue_Kind(v) == KIND_NUMBER) [[likely]] return v->real > 0.5;
    return OtherKindToBool(v);
}

namespace {
[[gnu::noinline]] int32_t OtherKindToInt32(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return RealToInt32Saturated(v->real);
        case KIND_STRING: {
            const char* text = StringText(v);
            if (!text) return 0;
            int32_t n = 0;
            if (!String_ToInt32(text, &n)) Error_Report("unable to convert string \"%s\" to integer", text);
            return n;
        }
        case KIND_PTR:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF:
            // Takes the low 32 bits without a range check, so the int64 0x100000005 gives 5,
            // whereas a real out of range gives INT32_MIN.
            return v->i32;
        case KIND_ARRAY:
            Error_Report("I32 argument is array");
            return 0;
        case KIND_UNDEFINED:
            Error_Report("I32 argument is undefined");
            return 0;
        case KIND_OBJECT: {
            const RValue number = ObjectAsNumber(v);
            return RValue_ToInt32(&number);
        }
        case KIND_UNSET:
            Error_Report("I32 argument is unset");
            return 0;
        default:
            Error_Report("I32 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
            return 0;
    }
}

}  // namespace

int64_t RValue_ToInt64(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: {
            double d = v->real;
            // NaN and the infinities are settled before the helper, which would turn all three
            // into INT64_MIN. A finite 1e19 still reaches it and gives INT64_MIN.
            if (std::isnan(d)) return 0;
            if (std::isinf(d)) return d > 0 ? INT64_MAX : INT64_MIN;
            return RealToInt64Truncated(d);
        }
        case KIND_STRING: {
            const char* text = StringText(v);
            if (!text) return 0;
            int64_t n = 0;
            if (!String_ToInt64(text, &n)) Error_Report("unable to convert string \"%s\" to int64", text);
            return n;
        }
        case KIND_PTR:
        case KIND_INT64:
            return v->i64;
        case KIND_INT32:
        case KIND_REF:
            // Sign-extends the low half, so index -1 stays -1 and a handle's type id does not leak
            // into the result.
            return v->i32;
        case KIND_ARRAY:
            Error_Report("INT64 argument is array");
            return 0;
        case KIND_UNDEFINED:
            Error_Report("I64 argument is undefined");
            return 0;
        case KIND_OBJECT: {
            const RValue number = ObjectAsNumber(v);
            return RValue_ToInt64(&number);
        }
        case KIND_UNSET:
            Error_Report("I64 argument is unset");
            return 0;
        default:
            Error_Report("I64 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
            return 0;
    }
}

namespace {
[[gnu::noinline]] bool OtherKindToBool(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return v->real > 0.5;
        case KIND_STRING: {
            const char* text = StringText(v);
            if (!text) return false;
            bool b;
            if (String_ToBool(text, &b)) return b;
            Error_Report("unable to convert string \"%s\" to bool", text);
            return false;
        }
        case KIND_PTR:
        case KIND_OBJECT:
            // Both kinds keep a pointer in the same payload, so any non-null object is true,
            // whatever number it would convert to.
            return v->ptr != nullptr;
        case KIND_INT32:
        case KIND_REF:
            // Only positive values count as true; a handle with index 0 is false whatever its
            // type.
            return v->i32 > 0;
        case KIND_INT64:
            return v->i64 > 0;
        case KIND_UNDEFINED:
            // Undefined is quietly false here, while the numeric conversions report it.
            return false;
        case KIND_ARRAY:
            Error_Report("bool argument is array");
            return false;
        case KIND_UNSET:
            Error_Report("bool argument is unset");
            return false;
        default:
            Error_Report("bool argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
            return false;
    }
}

}  // namespace

intptr_t RValue_ToPtr(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return static_cast<intptr_t>(RealToInt64Truncated(v->real));
        case KIND_STRING: {
            const char* text = StringText(v);
            // Text is read as hexadecimal, so "10" gives 16. Parsing stops at the first character
            // that does not fit, and text with no digits gives 0 without a report.
            return text ? static_cast<intptr_t>(std::strtoll(text, nullptr, 16)) : 0;
        }
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_OBJECT:
        case KIND_INT64:
            return static_cast<intptr_t>(v->i64);
        case KIND_INT32:
        case KIND_REF:
            return v->i32;
        case KIND_UNDEFINED:
            Error_Report("PTR argument is undefined");
            return 0;
        case KIND_UNSET:
            Error_Report("PTR argument is unset");
            return 0;
        default:
            Error_Report("PTR argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
            return 0;
    }
}

uint32_t RValue_ToHash(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
            // Fractions are cut off, so 3.2 and 3.7 share hash 3; equal hashes do not mean equal
            // values.
            return static_cast<uint32_t>(RealToInt32Saturated(v->real));
        case KIND_STRING:
            return v->str ? CRC32_String(v->str->text) : 0;
        case KIND_ARRAY:
            // Hashes the address of the item storage, not the contents: two arrays with equal
            // items normally differ.
            return v->arr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->arr->items)) : 0;
        case KIND_UNDEFINED:
            return 1;
        case KIND_UNSET:
            Error_Report("HASH argument is unset");
            return static_cast<uint32_t>(v->i64);
        default:
            // Keeps the low 32 bits of the payload, so handles of different types with the same
            // index hash alike.
            return static_cast<uint32_t>(v->i64);
    }
}
