#include "Facade_Draw.h"

#include <cmath>

#include "Code_Args.h"
#include "Graphics_DrawView.h"
#include "Graphics_Primitive.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_ViewCamera.h"
#include "Object_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Support_Colour.h"

namespace txl {

bool RectMayShow(double left, double top, double right, double bottom) {
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    return Draw_QuadMayShow(xs, ys);
}

// As the built-ins read their arguments: colours as whole words, the rest as their numbers.
double MergeColourReal(const Builtin& merge, double a, double b, double amount) {
    if (merge.id >= 0 && Arg_IsUInt32Word(a) && Arg_IsUInt32Word(b))
        return double(Colour_Merge(uint32_t(a), uint32_t(b), float(amount)));
    return merge({a, b, amount}).Real();
}

void DrawVertexColour(const Builtin& vertex, double x, double y, double colour, double alpha) {
    if (vertex.id >= 0 && Arg_IsUInt32Word(colour)) return Draw_VertexColour(float(x), float(y), uint32_t(colour), float(alpha));
    vertex({x, y, colour, alpha});
}

// As camera_get_proj_mat fills its array: the device's projection, each float widened.
Value CameraProjectionElement(const Builtin& projection, const Builtin& element, const Value& camera, int index) {
    constexpr int kElements = 16;
    if (projection.id >= 0 && element.id >= 0 && RValue_Kind(camera.Raw()) == KIND_NUMBER && index >= 0 && index < kElements) {
        if (CCamera* c = CameraManager().GetCamera(RValue_ToInt32(camera.Raw()))) {
            if (c->dirty) c->Rebuild();
            return Value(double(c->DeviceProjection().m[index]));
        }
    }
    return element({projection(camera), index});
}

namespace {
// An asset's index as the built-ins read an argument naming one of a table of count entries: a
// reference of its type or a whole number, inside the table; -1 for anything else, which the
// built-in's call reads.
[[gnu::always_inline]] inline int32_t PlainIndex(const RValue* r, uint32_t type, int32_t count) {
    int64_t index = -1;
    if (RValue_Kind(r) == KIND_REF && Ref_Type(r->i64) == type) index = Ref_Index(r->i64);
    else if (RValue_Kind(r) == KIND_NUMBER && r->real >= 0 && r->real < count && r->real == double(int64_t(r->real)))
        index = int64_t(r->real);  // whole: inside the table, the conversion is exact
    return index >= 0 && index < count ? int32_t(index) : -1;
}

// A sprite's width or height, as the getters read it.
template <int32_t CSprite::*Size>
Value SpriteSize(const Builtin& get, const Value& sprite) {
    const int32_t index = PlainIndex(sprite.Raw(), REF_SPRITE, Sprite_Count());
    if (get.id >= 0 && index >= 0 && Sprite_Exists(index))
        if (const CSprite* s = Sprite_Get(index)) return Value(double(s->*Size));
    return get(sprite);
}
}  // namespace

Value SpriteWidth(const Builtin& get, const Value& sprite) { return SpriteSize<&CSprite::m_width>(get, sprite); }
Value SpriteHeight(const Builtin& get, const Value& sprite) { return SpriteSize<&CSprite::m_height>(get, sprite); }

bool SpriteSizeOf(const Builtin& width, const Builtin& height, const Value& sprite, double* w, double* h) {
    if (width.id < 0 || height.id < 0) return false;
    // Sprite_Get answers null past the table: the index needs no bound of the table's count here.
    const int32_t index = PlainIndex(sprite.Raw(), REF_SPRITE, INT32_MAX);
    const CSprite* s = index >= 0 ? Sprite_Get(index) : nullptr;
    if (!s) return false;
    *w = double(s->m_width);
    *h = double(s->m_height);
    return true;
}

// An instance's sprite is a whole number (its stored index), and its scales plain numbers.
bool DrawnSpriteSize(const Builtin& width, const Builtin& height, const Instance& self, double* w, double* h) {
    const QBObjectBase* object = self.Object();
    if (width.id < 0 || height.id < 0 || !object || object->m_kind != OBJECT_KIND_INSTANCE) return false;
    const CInstance* instance = static_cast<const CInstance*>(object);
    const CSprite* s = Sprite_Get(instance->m_spriteIndex);  // null for no sprite (negative) and past the table
    if (!s) return false;
    *w = double(s->m_width) * double(instance->m_imageXScale);
    *h = double(s->m_height) * double(instance->m_imageYScale);
    return true;
}

namespace {
// As surface_exists reads its argument: a surface's reference, or a number as the surface's id;
// false for anything else, which the built-in's call reads.
[[gnu::always_inline]] inline bool SurfaceIdOf(const RValue* r, int32_t* id) {
    if (RValue_Kind(r) == KIND_REF && Ref_Type(r->i64) == REF_SURFACE) {
        *id = Ref_Index(r->i64);
        return true;
    }
    if (RValue_Kind(r) == KIND_NUMBER && r->real >= -2147483648.0 && r->real <= 2147483647.0 && r->real == std::trunc(r->real)) {
        *id = int32_t(r->real);
        return true;
    }
    return false;
}
}  // namespace

bool SurfaceExists(const Builtin& exists, const Value& surface) {
    if (int32_t id; exists.id >= 0 && SurfaceIdOf(surface.Raw(), &id)) return Surface_Exists(id);
    return exists(surface).Truthy();
}

namespace {
// Out of line: the variable's value would give the direct answer its frame.
[[gnu::noinline]] bool SurfaceExistsOfValue(const Builtin& exists, const Member& surface) {
    return SurfaceExists(exists, Value(surface));
}
}  // namespace

// Flattened: the variable's cell is read in line, as game code reads it.
[[gnu::flatten]] bool SurfaceExists(const Builtin& exists, const Member& surface) {
    if (exists.id >= 0)
        if (const RValue* cell = surface.OwnPlainCell())
            if (int32_t id; SurfaceIdOf(cell, &id)) return Surface_Exists(id);
    return SurfaceExistsOfValue(exists, surface);
}

// As the built-in reads the room table: the room's view record, -1 for a view outside its eight.
Value RoomCamera(const Builtin& get, const Value& room, int view) {
    const int32_t index = PlainIndex(room.Raw(), REF_ROOM, Room_Count());
    if (get.id >= 0 && index >= 0 && Room_Exists(index)) {
        const RoomData& data = Room_Table()[size_t(index)];
        return Value(double(view >= 0 && view < ROOM_SLOT_COUNT ? data.views[view].camera : -1));
    }
    return get({room, view});
}

namespace {
ViewArea AreaOf(const CCamera* c) {
    if (!c) return {-1, -1, -1, -1};
    return {double(c->viewX), double(c->viewY), double(c->viewW), double(c->viewH)};
}
ViewArea CameraArea(int32_t id) { return AreaOf(CameraManager().GetCamera(id)); }
// view_get_camera answers a number always: the view's camera id, -1 between rooms. In line: the
// current view's area is asked of each of many instances a step.
[[gnu::always_inline]] inline ViewArea AreaOfView(int32_t view) { return AreaOf(CameraManager_ViewCameraInLine(view)); }
}  // namespace

ViewArea ViewCameraArea(const Builtin& get, const Value& view) {
    if (get.id >= 0 && RValue_Kind(view.Raw()) == KIND_NUMBER) return AreaOfView(RValue_ToInt32(view.Raw()));
    const Value camera = get(view);
    return CameraArea(RValue_ToInt32(camera.Raw()));
}

namespace {
// view_current as the built-in variable reads it: the view being drawn, -1 between rooms.
int32_t CurrentView() { return Layer_Services().currentRoom() ? g_ViewCurrent : -1; }
// The view slot view_current names. View 0, drawn or not, is the slot of -1 too: the room is
// asked only while another view is drawn (the step runs with view 0).
int32_t CurrentViewSlot() { return g_ViewCurrent == 0 ? 0 : CurrentView(); }

// The area through the built-in's call, for a game without it. Out of line, so that the read of
// every other game carries no frame for the value this one makes.
[[gnu::noinline]] ViewArea CurrentViewCameraAreaByCall(const Builtin& get) {
    return ViewCameraArea(get, Value(CurrentView()));
}
}  // namespace

ViewArea CurrentViewCameraAreaOutOfLine(const Builtin& get) {
    if (get.id < 0) return CurrentViewCameraAreaByCall(get);
    return AreaOfView(CurrentViewSlot());
}

}  // namespace txl
