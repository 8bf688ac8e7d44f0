// What game code reads of the runtime's layout in line, where a hot operation's common case pays
// for its test in optimised game code: a value's words and kinds, and an object's index of the
// cells of the variables fixed at load. Only the façade's headers include it (the engine does
// not, so a change here rebuilds game code alone); Facade_ABI.cpp checks each of these against
// the runtime's own definitions.
#pragma once

#include "Facade_ABI.h"

#include <cstddef>
#include <cstdint>

// The runtime's state the façade's in-line paths read or leave as the runtime's own code does:
// where each fixed variable's cell sits in an object's index, the element read's error (its
// first member says whether one is set), the global object.
extern uint16_t g_FixedPlaces[1u << 16];
struct ArrayIndexError;
extern ArrayIndexError g_IndexError;
extern QBObjectBase* g_GlobalObject;
extern double MathEpsilon;

namespace txl::abi {

// A value's words: the payload, the attribute flags and the kind.
struct [[gnu::may_alias]] ValueWords {
    union {
        double real;
        int64_t i64;
    };
    uint32_t flags;
    uint32_t kind;
};
inline constexpr uint32_t kKindNumber = 0;
inline constexpr uint32_t kKindUndefined = 5;
inline constexpr uint32_t kKindBool = 13;
inline constexpr uint32_t kKindAccessor = 11;
inline constexpr uint32_t kKindMask = 0xFFFFFF;
// By a kind's low five bits: the kinds that hold a counted reference; and those or unset.
inline constexpr uint32_t kCountedKinds = 0x46;
inline constexpr uint32_t kCountedOrUnsetKinds = kCountedKinds | 1u << 31;
[[gnu::always_inline]] inline bool HoldsCount(uint32_t kind) { return (kCountedKinds >> (kind & 31)) & 1; }
[[gnu::always_inline]] inline bool HoldsCountOrUnset(uint32_t kind) { return (kCountedOrUnsetKinds >> (kind & 31)) & 1; }

// An object's index of the cells of the variables fixed at load (QBObjectBase): the cells by
// place, and the window of places it holds (base in the low word, length in the high one).
inline constexpr int32_t kFirstFixedId = 100000;
inline constexpr uint32_t kLastPlaceEntry = (1u << 16) - 1;
inline constexpr std::size_t kFixedCellsOffset = 144;
inline constexpr std::size_t kFixedWindowOffset = 152;

// The own cell of a fixed variable when the object's index holds its place, as the runtime's
// read by slot finds it (the shared unset cell where the object has none); null outside the
// window, where only the runtime's general path looks (a struct's laid-out members).
[[gnu::always_inline]] inline ValueWords* IndexedCell(const QBObjectBase* object, int32_t id) {
    const uint32_t slot = uint32_t(id) - uint32_t(kFirstFixedId);
    const uint32_t place = ::g_FixedPlaces[slot < kLastPlaceEntry ? slot : kLastPlaceEntry];
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(object);
    uint64_t window;
    __builtin_memcpy(&window, bytes + kFixedWindowOffset, sizeof window);
    const uint32_t at = place - uint32_t(window);
    if (at >= uint32_t(window >> 32)) return nullptr;
    void* cells;
    __builtin_memcpy(&cells, bytes + kFixedCellsOffset, sizeof cells);
    void* cell;
    __builtin_memcpy(&cell, static_cast<void**>(cells) + at, sizeof cell);
    return static_cast<ValueWords*>(cell);
}

// The runtime's comparison of two numbers (Compare_Reals at MathEpsilon): equal within the
// epsilon; a NaN difference is equal only for two infinities.
[[gnu::always_inline]] inline int32_t CompareReals(double a, double b) {
    double d = a - b;
    if (__builtin_isnan(d)) d = (__builtin_isinf(a) && __builtin_isinf(b)) ? 0.0 : 2.0 * ::MathEpsilon;
    if (__builtin_fabs(d) <= ::MathEpsilon) return 0;
    return d < 0 ? -1 : 1;
}

// What every read by slot leaves: no element error pending.
[[gnu::always_inline]] inline void ClearIndexError() { *reinterpret_cast<bool*>(&::g_IndexError) = false; }

}  // namespace txl::abi
