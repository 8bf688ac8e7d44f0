// A log that turns in place about its long axis, drawn as a lit, textured box. It never moves
// itself: what the player stands on is a moving semisolid it made on its top and puts, every
// step, where the turning log's upper face is, rising 8 px at each quarter turn and sinking
// between them. The semisolid is given no speed, so the player lands on it by his own landing on
// moving one-way ground, not by its rider carrying.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr int kWhite = 0xFFFFFF, kGrey = 0x808080;
constexpr double kSolidWidth = 16;  // the semisolid's image, stretched to the log's length
}  // namespace

// The 3D calls set the render state of all later drawing: lighting stays on after the log.
TXL_EVENT(obj_platform_rolling, Create_0) {
    L(1); scr::d3d_set_perspective(true);
    L(2); scr::d3d_set_culling(false);
    L(3); scr::d3d_set_lighting(true);
    L(4); bi::draw_set_colour(kWhite);
    L(5); self[v::rot] = 45;
    L(6); scr::d3d_set_perspective(true);
    L(7); self[v::width] = 128;
    L(8); self[v::_mysolid] =
              bi::instance_create_depth({self.x - self[v::width] / 2, self.y - 24, self.depth - 1,
                                         obj::obj_semisolid_moving});
    L(9); txl::Of(self[v::_mysolid]).image_xscale = self[v::width] / kSolidWidth;
}

// One degree a step; the surface follows the upper face: p runs 90 down to 1 over a quarter turn,
// then jumps back to 90.
TXL_EVENT(obj_platform_rolling, Step_0) {
    L(1); self[v::rot] = (self[v::rot] + 1) % 360;
    L(2); const Value p = 90 - self[v::rot] % 90;
          txl::Instance solid = txl::Of(self[v::_mysolid]);
    L(3); solid.image_xscale = self[v::width] / kSolidWidth;
    L(4); solid.image_yscale = p * 2.7 / 90;
    L(5); solid.y = self.ystart - 18 - p * 8 / 90;
    L(6); solid.x = self.x - self[v::width] / 2;
}

// Turned about its centre, moved to its place, lit by a white point light up and to its left;
// a box 32 px across, its faces the sprite's frame repeated along its length.
TXL_EVENT(obj_platform_rolling, Draw_0) {
    L(1); scr::d3d_set_perspective(true);
    L(2); scr::d3d_transform_set_identity();
    L(3); scr::d3d_transform_add_rotation_x(self[v::rot]);
    L(4); scr::d3d_transform_add_rotation_z(0);
    L(5); scr::d3d_set_culling(true);
    L(6); scr::d3d_light_define_ambient(kGrey);
    L(7); scr::d3d_transform_add_translation({self.x, self.y, 0});
    L(8); scr::d3d_light_define_point({1, self.x - 64, self.y - 64, 0, 300000, kWhite});
    L(9); scr::d3d_light_enable({1, true});
    L(10); const Value half = self[v::width] / 2;
           const Value texture = bi::sprite_get_texture({self.sprite_index, self.image_index});
           scr::d3d_draw_block({-half, -16, -16, half, 16, 16, texture,
                                self[v::width] / bi::sprite_get_width(self.sprite_index), 1});
    L(11); scr::d3d_transform_set_identity();
    L(12); scr::d3d_set_culling(false);
}
