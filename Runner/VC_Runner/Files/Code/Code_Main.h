// The dynamic value of the script runtime: layout, kinds, the reference rules of copies,
// assignments and releases, typed handles, and the conversions with their error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct RefString;
struct RValueArray;
struct QBObjectBase;

// The small value helpers below are forced in line everywhere. Code built without optimisation
// would otherwise emit out-of-line copies of them, and the link may keep those copies for the
// optimised runtime too.
#define RVALUE_INLINE [[gnu::always_inline]] inline

enum RValueKind : uint32_t {
    KIND_NUMBER = 0,
    KIND_STRING = 1,
    KIND_ARRAY = 2,
    KIND_PTR = 3,
    KIND_VEC3 = 4,
    KIND_UNDEFINED = 5,
    KIND_OBJECT = 6,
    KIND_INT32 = 7,
    KIND_VEC4 = 8,
    KIND_VEC44 = 9,
    KIND_INT64 = 10,
    KIND_ACCESSOR = 11,
    KIND_NULL = 12,
    KIND_BOOL = 13,
    KIND_ITERATOR = 14,
    KIND_REF = 15,
    KIND_UNSET = 0xFFFFFF,  // never assigned
};

constexpr uint32_t KIND_MASK = 0xFFFFFF;
// Bit k set: kind k holds a shared record (string, array, object).
constexpr uint32_t KIND_REFERENCE_MASK = 0x46;

// On a KIND_PTR value: the value owns its pointee, which RValue_Release destroys.
constexpr uint32_t RVFLAG_OWNS_POINTEE = 8;

// KIND_REF handles: type id in the high 32 bits, table index in the low 32.
enum RefType : uint32_t {
    REF_OBJECT = 0x1000000,
    REF_SPRITE = 0x1000001,
    REF_SOUND = 0x1000002,
    REF_ROOM = 0x1000003,
    REF_BACKGROUND = 0x1000004,
    REF_PATH = 0x1000005,
    REF_SCRIPT = 0x1000006,
    REF_FONT = 0x1000007,
    REF_TIMELINE = 0x1000008,
    REF_TILES = 0x1000009,
    REF_SHADER = 0x100000A,
    REF_SEQUENCE = 0x100000B,
    REF_ANIMCURVE = 0x100000C,
    REF_PARTICLE_SYSTEM_RESOURCE = 0x100000D,
    REF_DS_LIST = 0x2000001,
    REF_DS_MAP = 0x2000002,
    REF_DS_GRID = 0x2000004,
    REF_DS_QUEUE = 0x2000008,
    REF_DS_STACK = 0x2000010,
    REF_DS_PRIORITY = 0x2000020,
    REF_INSTANCE = 0x4000001,
    REF_DBGREF = 0x4000002,
    REF_PARTICLE_SYSTEM_INSTANCE = 0x4000004,
    REF_PARTICLE_EMITTER = 0x4000008,
    REF_PARTICLE_TYPE = 0x4000010,
    REF_BUFFER = 0x8000001,
    REF_VERTEX_BUFFER = 0x8000002,
    REF_VERTEX_FORMAT = 0x8000003,
    REF_SURFACE = 0x8000004,
    REF_TIME_SOURCE = 0x8000005,
};

RVALUE_INLINE constexpr int64_t Ref_Make(uint32_t typeId, int32_t index) {
    return static_cast<int64_t>((static_cast<uint64_t>(typeId) << 32) | static_cast<uint32_t>(index));
}
RVALUE_INLINE constexpr uint32_t Ref_Type(int64_t handle) { return static_cast<uint32_t>(static_cast<uint64_t>(handle) >> 32); }
RVALUE_INLINE constexpr int32_t Ref_Index(int64_t handle) { return static_cast<int32_t>(static_cast<uint32_t>(handle)); }

struct RValue {
    union {
        double real;     // number, bool
        int32_t i32;     // int32, in the low half
        int64_t i64;     // int64, ref
        void* ptr;       // ptr
        RefString* str;  // string
        RValueArray* arr;
        QBObjectBase* obj;  // object, accessor
    };
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "RValue is a 16-byte value");

RVALUE_INLINE uint32_t RValue_Kind(const RValue* v) { return v->kind & KIND_MASK; }
RVALUE_INLINE bool RValue_HoldsRef(const RValue* v) { return (KIND_REFERENCE_MASK >> (v->kind & 31)) & 1; }
// A counted reference or never assigned (the unset kind's low five bits are all set): one test
// where a plain copy of a set value is the fast path.
RVALUE_INLINE bool RValue_KindHoldsRefOrUnset(uint32_t kind) {
    return ((KIND_REFERENCE_MASK | 1u << (KIND_UNSET & 31)) >> (kind & 31)) & 1;
}
RVALUE_INLINE bool RValue_HoldsRefOrUnset(const RValue* v) { return RValue_KindHoldsRefOrUnset(v->kind); }
// Its opposite, a number's kind word first: a compare and a branch for the common case, where the
// mask test alone takes a move, a bit test and a branch.
RVALUE_INLINE bool RValue_KindSetWithoutRef(uint32_t kind) {
    return __builtin_expect(kind == KIND_NUMBER, 1) || !RValue_KindHoldsRefOrUnset(kind);
}

// ---- Lifetime -------------------------------------------------------------------------------

void RValue_AddRefArray(RValue* dst, const RValue* src);
void RValue_AddRefObject(RValue* dst, const RValue* src);
void RValue_ReleaseString(RValue* v) noexcept;

// Takes the reference part of src into dst's payload; the caller copies kind and flags.
RVALUE_INLINE void RValue_AddRef(RValue* dst, const RValue* src);
// As RValue_AddRef, but an array's count and owner stay as they are (member copies between objects).
void RValue_AddRefBarrier(RValue* dst, const RValue* src);
// Drops the reference the value holds; kind and flags are left unchanged.
void RValue_Release(RValue* v);

RVALUE_INLINE void RValue_Free(RValue* v) noexcept {
    if (RValue_HoldsRef(v)) {
        if (RValue_Kind(v) == KIND_STRING)
            RValue_ReleaseString(v);
        else
            RValue_Release(v);  // arrays and objects free nothing and cannot throw
    }
}

RVALUE_INLINE void RValue_FreeGuarded(RValue* v) noexcept { RValue_Free(v); }
// A result naming a resource: frees the old value, then a KIND_REF of that type and index with
// no flags.
RVALUE_INLINE void RValue_SetRef(RValue* v, uint32_t type, int32_t index) {
    RValue_Free(v);
    v->i64 = Ref_Make(type, index);
    v->flags = 0;
    v->kind = KIND_REF;
}

RVALUE_INLINE void RValue_Copy(RValue* dst, const RValue* src) {
    dst->kind = src->kind;
    dst->flags = src->flags;
    if (RValue_HoldsRef(src))
        RValue_AddRef(dst, src);
    else
        dst->i64 = src->i64;
}
RVALUE_INLINE RValue* RValue_CopyReturn(RValue* dst, const RValue* src) {
    RValue_Copy(dst, src);
    return dst;
}
// dst and src must be different values.
RVALUE_INLINE void RValue_CopyInto(RValue* dst, const RValue* src) {
    RValue_Free(dst);
    RValue_Copy(dst, src);
}
// All 16 bytes in one move: copied as two words, a value read back at once by its kind waits
// on the second store, and the compiler picks either way from one build to the next.
RVALUE_INLINE void RValue_CopyWhole(RValue* dst, const RValue* src) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
#else
    *dst = *src;
#endif
}
#if defined(__SSE2__) && defined(__x86_64__)
// Flags and kind of a value read with the whole value, in one load, into *bits: flags in the low
// half, kind in the high. Given the whole value, the compiler would read the word from memory
// again: the value is kept whole in its register.
RVALUE_INLINE uint64_t RValue_TagOfWhole(const RValue* v, __m128i* bits) {
    *bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    __asm__("" : "+x"(*bits));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(*bits, *bits)));
}
// The same word read alone, all eight bytes: served from a store of that word or of the whole
// value, where the kind's four bytes read alone wait for either store to land (the compiler
// would narrow the read to them: the word is kept whole in its register).
RVALUE_INLINE uint64_t RValue_TagOf(const RValue* v) {
    static_assert(offsetof(RValue, kind) == offsetof(RValue, flags) + sizeof(uint32_t));
    uint64_t tag;
    std::memcpy(&tag, &v->flags, sizeof tag);
    __asm__("" : "+r"(tag));
    return tag;
}
// The number in the low half of bits, with no flags, as two eight-byte stores.
RVALUE_INLINE void RValue_StoreNumberWithoutFlags(RValue* v, __m128i bits) {
    static_assert(KIND_NUMBER == 0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v), bits);
    const uint64_t tag = 0;
    std::memcpy(&v->flags, &tag, sizeof tag);
}
#endif
// Safe when dst is src, or when dst's old value holds the only reference to src's record.
void RValue_Assign(RValue* dst, const RValue* src);
RVALUE_INLINE void RValue_AssignCopy(RValue* dst, const RValue* src) { RValue_Assign(dst, src); }

RVALUE_INLINE void RValue_SetUnset(RValue* v) {
    v->i64 = 0;
    v->kind = KIND_UNSET;
}

// Constructors into fresh storage: payload and kind only.
RVALUE_INLINE void RValue_InitReal(RValue* v, double d) {
    v->real = d;
    v->kind = KIND_NUMBER;
}
RVALUE_INLINE void RValue_InitIntReal(RValue* v, int i) { RValue_InitReal(v, static_cast<double>(i)); }
RVALUE_INLINE void RValue_InitBool(RValue* v, bool b) {
    v->real = b ? 1.0 : 0.0;
    v->kind = KIND_BOOL;
}
RVALUE_INLINE void RValue_InitInt64(RValue* v, int64_t n) {
    v->i64 = n;
    v->kind = KIND_INT64;
}
RVALUE_INLINE void RValue_InitObject(RValue* v, QBObjectBase* obj) {
    v->obj = obj;
    v->kind = KIND_OBJECT;
}
RVALUE_INLINE void RValue_InitUndefined(RValue* v) {
    v->i64 = 0;
    v->kind = KIND_UNDEFINED;
}
// A 32-bit asset handle (asset kind in bits 24-31, index in 0-23) as a KIND_REF value.
RVALUE_INLINE void RValue_InitRef(RValue* v, uint32_t handle32) {
    v->i64 = Ref_Make(REF_OBJECT + (handle32 >> 24), static_cast<int32_t>(handle32 & 0xFFFFFF));
    v->kind = KIND_REF;
}

// Setters: free the old value, then as the constructors; flags keep their bits.
RVALUE_INLINE void RValue_SetReal(RValue* v, double d) {
    RValue_Free(v);
    RValue_InitReal(v, d);
}
RVALUE_INLINE void RValue_SetIntReal(RValue* v, int i) {
    RValue_Free(v);
    RValue_InitIntReal(v, i);
}
RVALUE_INLINE void RValue_SetBool(RValue* v, bool b) {
    RValue_Free(v);
    RValue_InitBool(v, b);
}
RVALUE_INLINE void RValue_SetInt64(RValue* v, int64_t n) {
    RValue_Free(v);
    RValue_InitInt64(v, n);
}

// ---- Conversions (misuse goes through Error_Report) -------------------------------------------

double RValue_ToReal(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
bool RValue_ToBool(const RValue* v);
intptr_t RValue_ToPtr(const RValue* v);
uint32_t RValue_ToHash(const RValue* v);

RVALUE_INLINE double RValue_AsReal(const RValue* v) { return RValue_Kind(v) == KIND_NUMBER ? v->real : RValue_ToReal(v); }
RVALUE_INLINE int32_t RValue_AsInt32(const RValue* v) { return RValue_ToInt32(v); }
RVALUE_INLINE int64_t RValue_AsInt64(const RValue* v) { return RValue_ToInt64(v); }
RVALUE_INLINE int64_t RValue_AsInt64Copy(const RValue* v) { return RValue_ToInt64(v); }
RVALUE_INLINE bool RValue_AsBool(const RValue* v) { return RValue_ToBool(v); }
RVALUE_INLINE bool RValue_IsTrue(const RValue* v) { return RValue_ToBool(v); }
RVALUE_INLINE QBObjectBase* RValue_AsObject(const RValue* v) { return RValue_Kind(v) == KIND_OBJECT ? v->obj : nullptr; }

const char* RValue_KindName(const RValue* v);
const char* Ref_TypeName(uint32_t typeId);

// ---- Inline bodies --------------------------------------------------------------------------

// Shared, reference-counted script text. length bit 31 marks static text, never freed.
struct RefString {
    static constexpr uint32_t kStaticBit = 0x80000000u;

    char* text;        // may be null
    int32_t refCount;  // values pointing here; a new record starts at 1
    uint32_t length;   // bytes in bits 0-30
};

RVALUE_INLINE void RValue_AddRef(RValue* dst, const RValue* src) {
    switch (RValue_Kind(src)) {
        case KIND_STRING:
            dst->str = src->str;
            if (src->str) ++src->str->refCount;
            break;
        case KIND_ARRAY:
            RValue_AddRefArray(dst, src);
            break;
        case KIND_OBJECT:
            RValue_AddRefObject(dst, src);
            break;
        default:
            break;
    }
}
