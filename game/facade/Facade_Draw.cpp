#include "Facade_Draw.h"

#include <cmath>

#include "Code_Args.h"
#include "Graphics_DrawPass.h"
#include "Graphics_Primitive.h"
#include "Graphics_Support.h"
#include "Room_Main.h"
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

// As the built-in reads the room table: a room reference or a room's number, the room's view
// record, -1 for a view outside its eight.
Value RoomCamera(const Builtin& get, const Value& room, int view) {
    const RValue* r = room.Raw();
    int32_t index = -1;
    if (RValue_Kind(r) == KIND_REF && Ref_Type(r->i64) == REF_ROOM) index = Ref_Index(r->i64);
    else if (RValue_Kind(r) == KIND_NUMBER && r->real >= 0 && r->real < Room_Count() && r->real == std::trunc(r->real))
        index = int32_t(r->real);
    if (get.id >= 0 && index >= 0 && index < Room_Count() && Room_Exists(index)) {
        const RoomData& data = Room_Table()[size_t(index)];
        return Value(double(view >= 0 && view < ROOM_SLOT_COUNT ? data.views[view].camera : -1));
    }
    return get({room, view});
}

}  // namespace txl
