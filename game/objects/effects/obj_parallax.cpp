// The room's background layers scroll slower than the play field, each listed layer slower than
// the one before it; the farther ones can fade, and all can follow the camera vertically too.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_parallax, Create_0) {
    L(1); self[v::near] = bi::array_create(0);
    L(2); self[v::fog] = false;
    L(3); self[v::vscroll] = false;
}

// Offsets are absolute, the camera read afresh per layer; `i` is the instance's own and ends at
// the list's length (a list that is not an array counts as empty).
TXL_EVENT(obj_parallax, Step_0) {
    const auto length = [&] { return bi::is_array(self[v::near]).Truthy() ? bi::array_length(self[v::near]) : Value(0); };
    for (self[v::i] = 0; self[v::i] < length(); self[v::i] += 1) {
        const Value i = self[v::i], layer = self[v::near][i];
        const Value t = (i + 1) / (i + 2);
    L(1);   if (Value(self[v::fog]) == true) bi::layer_background_alpha({bi::layer_background_get_id(layer), 1 - i / (i + 1)});
    L(2);   bi::layer_x({layer, bi::lerp({0, bi::camera_get_view_x(bi::view_get_camera(0)), t})});
    L(3);   if (Value(self[v::vscroll]) == true) bi::layer_y({layer, bi::lerp({0, bi::camera_get_view_y(bi::view_get_camera(0)), t})});
    }
}
