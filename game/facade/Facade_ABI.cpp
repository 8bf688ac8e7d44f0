// The façade's statement of the runtime's binary contract (Code/ABI/Code_ABI.h) against the
// engine's own definitions: a change on either side that game code would not see stops the
// build here.
#include "Code_ABI.h"
#include "Facade_Layout.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_Operators.h"
#include "Facade.h"
#include "Facade_Vertex.h"
#include "Graphics_VertexBuffer.h"
#include "Graphics_ViewCamera.h"
#include "Object_Class.h"
#include "Object_With.h"

#include <cstddef>
#include <type_traits>

namespace txl::abi {
namespace {

template <class T, class C>
constexpr bool Holds = sizeof(T) == sizeof(C) && alignof(T) == alignof(C);

// The value a txl::Value holds and every call passes by pointer.
static_assert(Holds<RValue, ValueCell>);
static_assert(std::is_trivially_copyable_v<RValue>, "a value's cell is moved as bytes");
// The frame of an event or a script, and the with-iteration's state.
static_assert(Holds<CompiledFunctionScope, FrameCell>);
static_assert(Holds<WithIterator, WithCell>);
static_assert(std::is_trivially_destructible_v<WithIterator>);
// The vertex writer's hold on its buffer (Facade_Vertex.h).
static_assert(sizeof(VertexWriteHold) == sizeof(Cell<72, 8>));
static_assert(alignof(VertexWriteHold) <= 8 && std::is_trivially_destructible_v<VertexWriteHold> &&
              std::is_trivially_copyable_v<VertexWriteHold>);

// The value's words and kinds the in-line paths test.
static_assert(offsetof(RValue, real) == offsetof(ValueWords, real) && offsetof(RValue, i64) == offsetof(ValueWords, i64) &&
              offsetof(RValue, flags) == offsetof(ValueWords, flags) && offsetof(RValue, kind) == offsetof(ValueWords, kind) &&
              sizeof(RValue) == sizeof(ValueWords));
static_assert(std::is_same_v<decltype(RValue::flags), decltype(ValueWords::flags)> &&
              std::is_same_v<decltype(RValue::kind), decltype(ValueWords::kind)>);
static_assert(kKindNumber == KIND_NUMBER && kKindBool == KIND_BOOL && kKindUndefined == KIND_UNDEFINED &&
              kKindAccessor == KIND_ACCESSOR && kKindMask == KIND_MASK);
static_assert(kCountedKinds == KIND_REFERENCE_MASK && kCountedOrUnsetKinds == (KIND_REFERENCE_MASK | 1u << (KIND_UNSET & 31)));

// An object's index of fixed cells, as QBObjectBase::OwnCell reads it.
static_assert(kFirstFixedId == QBObjectBase::kFirstFixedId && kLastPlaceEntry == ::kLastPlaceEntry &&
              sizeof(::g_FixedPlaces) / sizeof(::g_FixedPlaces[0]) == kFixedPlaceCount);
static_assert(std::is_same_v<decltype(QBObjectBase::m_fixedCells), RValue**> &&
              std::is_same_v<decltype(QBObjectBase::m_fixedWindow), uint64_t>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // a polymorphic object: its layout is still fixed by this compiler
static_assert(offsetof(QBObjectBase, m_fixedCells) == kFixedCellsOffset &&
              offsetof(QBObjectBase, m_fixedWindow) == kFixedWindowOffset);
// An instance's kind, and the fields game code reads where they lie: each stored field's place
// and type.
static_assert(offsetof(QBObjectBase, m_kind) == kObjectKindOffset && kObjectKindInstance == OBJECT_KIND_INSTANCE &&
              std::is_same_v<decltype(QBObjectBase::m_kind), int32_t>);
template <class T>
constexpr Stored kStoredAs = std::is_same_v<T, float> ? Stored::Float : std::is_same_v<T, int32_t> ? Stored::Int32 : Stored::Nothing;
#define TXL_STORED_FIELD(stored, member) \
    static_assert(offsetof(CInstance, member) == stored.offset && kStoredAs<decltype(CInstance::member)> == stored.type);
TXL_STORED_FIELD(kInstanceX, m_x)
TXL_STORED_FIELD(kInstanceY, m_y)
TXL_STORED_FIELD(kInstanceXStart, m_xStart)
TXL_STORED_FIELD(kInstanceYStart, m_yStart)
TXL_STORED_FIELD(kInstanceXPrevious, m_xPrevious)
TXL_STORED_FIELD(kInstanceYPrevious, m_yPrevious)
TXL_STORED_FIELD(kInstanceHSpeed, m_hspeed)
TXL_STORED_FIELD(kInstanceVSpeed, m_vspeed)
TXL_STORED_FIELD(kInstanceSpeed, m_speed)
TXL_STORED_FIELD(kInstanceDirection, m_direction)
TXL_STORED_FIELD(kInstanceFriction, m_friction)
TXL_STORED_FIELD(kInstanceGravity, m_gravity)
TXL_STORED_FIELD(kInstanceGravityDirection, m_gravityDirection)
TXL_STORED_FIELD(kInstanceImageIndex, m_imageIndex)
TXL_STORED_FIELD(kInstanceImageSpeed, m_imageSpeed)
TXL_STORED_FIELD(kInstanceImageXScale, m_imageXScale)
TXL_STORED_FIELD(kInstanceImageYScale, m_imageYScale)
TXL_STORED_FIELD(kInstanceImageAngle, m_imageAngle)
TXL_STORED_FIELD(kInstanceImageAlpha, m_imageAlpha)
TXL_STORED_FIELD(kInstanceDepth, m_depth)
TXL_STORED_FIELD(kInstanceSpriteIndex, m_spriteIndex)
TXL_STORED_FIELD(kInstanceMaskIndex, m_maskIndex)
TXL_STORED_FIELD(kInstanceId, m_id)
TXL_STORED_FIELD(kInstanceObjectIndex, m_objectIndex)
#undef TXL_STORED_FIELD
// The current view's camera: the room's view 0, the manager's table and last slot found, the camera.
static_assert(offsetof(CRoom, views) + offsetof(RoomView, camera) == kRoomView0CameraOffset &&
              std::is_same_v<decltype(RoomView::camera), int32_t>);
static_assert(offsetof(CCameraManager, table) == kCameraTableOffset &&
              offsetof(CCameraManager, lastFound) == kCameraLastFoundOffset &&
              std::is_same_v<decltype(CCameraManager::table), std::vector<CCamera*>> &&
              sizeof(std::vector<CCamera*>) == 3 * sizeof(void*) &&
              std::is_same_v<decltype(CCameraManager::lastFound), int32_t>);
static_assert(offsetof(CCamera, id) == kCameraIdOffset && offsetof(CCamera, viewX) == kCameraViewXOffset &&
              offsetof(CCamera, viewY) == kCameraViewYOffset && offsetof(CCamera, viewW) == kCameraViewWOffset &&
              offsetof(CCamera, viewH) == kCameraViewHOffset && std::is_same_v<decltype(CCamera::id), int32_t> &&
              std::is_same_v<decltype(CCamera::viewX), float> && std::is_same_v<decltype(CCamera::viewY), float> &&
              std::is_same_v<decltype(CCamera::viewW), float> && std::is_same_v<decltype(CCamera::viewH), float>);
static_assert(std::is_same_v<decltype(::g_ViewCurrent), int32_t>);
#pragma GCC diagnostic pop

// The element error's flag is its first member.
static_assert(std::is_standard_layout_v<ArrayIndexError> && offsetof(ArrayIndexError, set) == 0 &&
              std::is_same_v<decltype(ArrayIndexError::set), bool>);
static_assert(std::is_same_v<decltype(::MathEpsilon), double>);

// The name records the loader resolves.
template <class R>
constexpr bool SameRecord = sizeof(R) == sizeof(NameRecord) && alignof(R) == alignof(NameRecord) &&
                            offsetof(R, name) == offsetof(NameRecord, name) && offsetof(R, id) == offsetof(NameRecord, id) &&
                            std::is_same_v<decltype(R::name), decltype(NameRecord::name)> &&
                            std::is_same_v<decltype(R::id), decltype(NameRecord::id)> && std::is_standard_layout_v<R>;
static_assert(SameRecord<VariableNameRecord> && SameRecord<FunctionNameRecord>);

// The entries the runtime calls: the same shapes (a different one would not even redeclare).
static_assert(std::is_same_v<ScriptFunction, RValue* (*)(QBObjectBase*, QBObjectBase*, RValue*, int, RValue**)>);
static_assert(std::is_same_v<EventFunction, void (*)(QBObjectBase*, QBObjectBase*)>);
static_assert(std::is_same_v<decltype(CallStackFrame::line), int32_t>, "L(n) writes the frame's line");

// The script error game code catches is what the runtime throws.
static_assert(std::is_base_of_v<ScriptError, QBTXLException>);

// The vertex writers, value for value.
#define TXL_SAME_WRITER(name) \
    static_assert(int32_t(txl::VertexElementWriter::name) == int32_t(::VertexElementWriter::name));
TXL_SAME_WRITER(Position)
TXL_SAME_WRITER(Position3D)
TXL_SAME_WRITER(Colour)
TXL_SAME_WRITER(ARGB)
TXL_SAME_WRITER(Texcoord)
TXL_SAME_WRITER(Normal)
TXL_SAME_WRITER(Float1)
TXL_SAME_WRITER(Float2)
TXL_SAME_WRITER(Float3)
TXL_SAME_WRITER(Float4)
TXL_SAME_WRITER(UByte4)
#undef TXL_SAME_WRITER
static_assert(std::is_same_v<std::underlying_type_t<txl::VertexElementWriter>, std::underlying_type_t<::VertexElementWriter>>);

}  // namespace
}  // namespace txl::abi
