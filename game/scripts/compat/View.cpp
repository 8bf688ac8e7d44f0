// View properties by code, 0 to 16: the area, angle, borders, speeds and follow target live on
// the view's camera (fetched again by every call), the rest on the view itself.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {

// Codes 0 to 9 on the camera. A pair setter takes both components: `other` reads the one the
// code leaves alone, and `first` tells whether the code's own component comes first.
struct CameraRow {
    const txl::Builtin* get;
    const txl::Builtin* set;
    const txl::Builtin* other;
    bool first;
};
const CameraRow kCamera[] = {
    {&bi::camera_get_view_x, &bi::camera_set_view_pos, &bi::camera_get_view_y, true},
    {&bi::camera_get_view_y, &bi::camera_set_view_pos, &bi::camera_get_view_x, false},
    {&bi::camera_get_view_width, &bi::camera_set_view_size, &bi::camera_get_view_height, true},
    {&bi::camera_get_view_height, &bi::camera_set_view_size, &bi::camera_get_view_width, false},
    {&bi::camera_get_view_angle, &bi::camera_set_view_angle, nullptr, true},
    {&bi::camera_get_view_border_x, &bi::camera_set_view_border, &bi::camera_get_view_border_y, true},
    {&bi::camera_get_view_border_y, &bi::camera_set_view_border, &bi::camera_get_view_border_x, false},
    {&bi::camera_get_view_speed_x, &bi::camera_set_view_speed, &bi::camera_get_view_speed_y, true},
    {&bi::camera_get_view_speed_y, &bi::camera_set_view_speed, &bi::camera_get_view_speed_x, false},
    {&bi::camera_get_view_target, &bi::camera_set_view_target, nullptr, true},
};
constexpr int kCameraCodes = 10;

// Codes 10 to 16 on the view.
struct ViewRow {
    const txl::Builtin* get;
    const txl::Builtin* set;
};
const ViewRow kView[] = {
    {&bi::view_get_visible, &bi::view_set_visible}, {&bi::view_get_xport, &bi::view_set_xport},
    {&bi::view_get_yport, &bi::view_set_yport},     {&bi::view_get_wport, &bi::view_set_wport},
    {&bi::view_get_hport, &bi::view_set_hport},     {&bi::view_get_camera, &bi::view_set_camera},
    {&bi::view_get_surface_id, &bi::view_set_surface_id},
};
constexpr int kCodes = kCameraCodes + int(sizeof(kView) / sizeof(kView[0]));

// The first code the runtime's equality matches (within its epsilon), or -1: undefined or a
// fraction like 2.5 matches none.
int CodeOf(const Value& what) {
    for (int code = 0; code < kCodes; ++code)
        if (what == code) return code;
    return -1;
}

}  // namespace

TXL_SCRIPT(__view_get) {
    L(1); Value what = argument[0]; Value view = argument[1];
    L(2); const int code = CodeOf(what);
    if (code < 0) return -1;
    if (code < kCameraCodes) {
        L(3); Value cam = bi::view_get_camera(view);
        return (*kCamera[code].get)(cam);
    }
    L(4); return (*kView[code - kCameraCodes].get)(view);
}
TXL_SCRIPT_ASSET(__view_get, __view_get)

TXL_SCRIPT(__view_set_internal) {
    L(1); Value what = argument[0]; Value view = argument[1]; Value value = argument[2];
    L(2); const int code = CodeOf(what);
    if (code < 0) return 0;
    if (code < kCameraCodes) {
        const CameraRow& row = kCamera[code];
        L(3); Value cam = bi::view_get_camera(view);
        if (!row.other) {
            L(4); (*row.set)({cam, value});
        } else {
            L(5); Value kept = (*row.other)(cam);
            if (row.first)
                (*row.set)({cam, value, kept});
            else
                (*row.set)({cam, kept, value});
        }
        return 0;
    }
    L(6); (*kView[code - kCameraCodes].set)({view, value});
    return 0;
}
TXL_SCRIPT_ASSET(__view_set_internal, __view_set_internal)

TXL_SCRIPT(__view_set) {
    L(1); scr::__view_set_internal({argument[0], argument[1], argument[2]});
    L(2); return scr::__view_get({argument[0], argument[1]});
}
TXL_SCRIPT_ASSET(__view_set, __view_set)
