// A textured model of furniture drawn where the instance stands, in perspective with depth testing,
// an ambient light and one white point light; the arrow keys nudge it a pixel a drawn frame.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kAmbient = 8421504;  // mid grey
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
}  // namespace

TXL_EVENT(obj_model, Create_0) {
    L(1); self[v::model] = G[v::m_bed];
    L(2); self[v::z] = 0;
    L(3); self[v::zoom] = 0.125;
    L(4); scr::d3d_set_perspective(1);
    L(5); scr::d3d_set_lighting(0);
    L(6); scr::d3d_set_lighting(1);
    L(7); bi::draw_set_colour(kWhite);
    L(8); scr::d3d_set_perspective(1);
    L(9); self[v::rot] = 180;
}

TXL_EVENT(obj_model, Draw_0) {
    L(1); scr::d3d_set_culling(0);
    L(2); scr::d3d_set_hidden(1);
    L(3); scr::d3d_set_perspective(1);
    L(4); scr::d3d_light_define_ambient(kAmbient);
    L(5); scr::d3d_light_define_point({1, 8, -56, 0, 300000, kWhite});
    L(6); scr::d3d_light_enable({1, 1});
    L(7); const Value size = bi::abs(self[v::zoom]) * 2;
          scr::scr_draw_obj_mtl({self[v::model], size, -size, size, 0, self[v::rot], 0, 1});
    L(8); scr::d3d_set_hidden(0);
    L(9); self.y += bi::keyboard_check(kDown) - bi::keyboard_check(kUp);
    L(10); self.x += bi::keyboard_check(kRight) - bi::keyboard_check(kLeft);
}
