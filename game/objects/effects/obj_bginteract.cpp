// Turns a layer into a parallax layer: it follows the camera at a fraction of its movement.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_bginteract, Create_0) {
    L(1); self[v::src_layer] = -1;
    L(2); self[v::i] = 0;
}

TXL_EVENT(obj_bginteract, Step_0) {
    L(1); const Value f = (self[v::i] + 1) / (self[v::i] + 2);
    L(2); const Value camera = bi::view_get_camera(0);
          bi::layer_x({self[v::src_layer], bi::lerp({0, bi::camera_get_view_x(camera), f})});
          bi::layer_y({self[v::src_layer], bi::lerp({0, bi::camera_get_view_y(camera), f})});
}
