// What game code reads of the runtime's layout in line, where a hot operation's common case pays
// for its test in optimised game code: a value's words and kinds, an object's index of the cells
// of the variables fixed at load, and an instance's plain built-in fields. Only the façade's
// headers include it (the engine does not, so a change here rebuilds game code alone);
// Facade_ABI.cpp checks each of these against the runtime's own definitions.
#pragma once

#include "Code_ABI.h"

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
// What the current view's camera area reads (Graphics_ViewCamera.h): the view being drawn, the
// room whose views the view calls reach and the camera manager, each null until there is one.
struct CRoom;
struct CCameraManager;
extern int32_t g_ViewCurrent;
extern CRoom* g_CameraRoom;
extern CCameraManager* g_CameraManagerMade;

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

// An object's kind word: the built-in fields below are an instance's alone (a struct or the
// global object keys them as members).
inline constexpr std::size_t kObjectKindOffset = 160;
inline constexpr int32_t kObjectKindInstance = 1;
[[gnu::always_inline]] inline bool IsInstance(const QBObjectBase* object) {
    if (!object) return false;
    int32_t kind;
    __builtin_memcpy(&kind, reinterpret_cast<const unsigned char*>(object) + kObjectKindOffset, sizeof kind);
    return kind == kObjectKindInstance;
}

// An instance's built-in fields whose read is the stored value alone, widened to a double as the
// instance's getter does: where each lies and what it is stored as. A field whose getter does
// more (the box, brought up to date first; the flag bits; the blend colour) is not here.
enum class Stored : uint8_t { Nothing, Float, Int32 };
struct StoredField {
    uint16_t offset;
    Stored type;
};
inline constexpr StoredField kInstanceX{188, Stored::Float}, kInstanceY{192, Stored::Float},
    kInstanceXStart{336, Stored::Float}, kInstanceYStart{340, Stored::Float}, kInstanceXPrevious{272, Stored::Float},
    kInstanceYPrevious{276, Stored::Float}, kInstanceHSpeed{288, Stored::Float}, kInstanceVSpeed{292, Stored::Float},
    kInstanceSpeed{296, Stored::Float}, kInstanceDirection{312, Stored::Float}, kInstanceFriction{300, Stored::Float},
    kInstanceGravity{304, Stored::Float}, kInstanceGravityDirection{308, Stored::Float},
    kInstanceImageIndex{200, Stored::Float}, kInstanceImageSpeed{256, Stored::Float},
    kInstanceImageXScale{240, Stored::Float}, kInstanceImageYScale{244, Stored::Float},
    kInstanceImageAngle{248, Stored::Float}, kInstanceImageAlpha{316, Stored::Float}, kInstanceDepth{324, Stored::Float},
    kInstanceSpriteIndex{196, Stored::Int32}, kInstanceMaskIndex{228, Stored::Int32}, kInstanceId{204, Stored::Int32},
    kInstanceObjectIndex{252, Stored::Int32};

// The stored field's value (an instance's).
[[gnu::always_inline]] inline double StoredNumber(const QBObjectBase* instance, StoredField field) {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(instance) + field.offset;
    if (field.type == Stored::Float) {
        float f;
        __builtin_memcpy(&f, at, sizeof f);
        return double(f);
    }
    int32_t n;
    __builtin_memcpy(&n, at, sizeof n);
    return double(n);
}

// The camera of a view as the manager's in-line look-up finds it: the id the room's view 0 names,
// the manager's table (a vector: its first and past-the-end pointers) and the slot it found last
// (-1 none), a camera's id and the four sides of its view, stored as floats.
inline constexpr std::size_t kRoomView0CameraOffset = 524;
inline constexpr std::size_t kCameraTableOffset = 24, kCameraLastFoundOffset = 124;
inline constexpr std::size_t kCameraIdOffset = 432, kCameraViewXOffset = 392, kCameraViewYOffset = 396,
                             kCameraViewWOffset = 400, kCameraViewHOffset = 404;

template <class T>
[[gnu::always_inline]] inline T LoadAt(const void* object, std::size_t offset) {
    T t;
    __builtin_memcpy(&t, static_cast<const unsigned char*>(object) + offset, sizeof t);
    return t;
}

// The camera of the room's view 0 when it is the one the manager found last, as most asks find
// it; else null, for the manager's own look-up.
[[gnu::always_inline]] inline const void* View0CameraFoundLast() {
    const CRoom* room = ::g_CameraRoom;
    const CCameraManager* manager = ::g_CameraManagerMade;
    if (!room || !manager) return nullptr;
    const auto* first = LoadAt<const void* const*>(manager, kCameraTableOffset);
    const auto* end = LoadAt<const void* const*>(manager, kCameraTableOffset + sizeof(void*));
    const uint64_t last = uint64_t(int64_t(LoadAt<int32_t>(manager, kCameraLastFoundOffset)));  // -1 wraps past every size
    if (last >= uint64_t(end - first)) return nullptr;
    const void* camera = first[last];
    return camera && LoadAt<int32_t>(camera, kCameraIdOffset) == LoadAt<int32_t>(room, kRoomView0CameraOffset) ? camera : nullptr;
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
