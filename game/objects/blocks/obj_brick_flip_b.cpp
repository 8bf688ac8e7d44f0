// The spinning flip block: passable, it turns 5 degrees a step about its horizontal axis, showing
// its back face between 90 and 270, and after nine passes through 355 turns back into the brick it
// came from, once no player is inside. Drawn as a small textured box turning in a view-sized surface.
#include "Flip_Blocks.h"
#include "Names.h"
#include "Facade.h"
#include "Facade_Struct.h"

using namespace blocks;

namespace {
constexpr int kSubtract = 3, kNormal = 0;
constexpr int kWhite = 0xFFFFFF, kGrey = 0x808080;
}  // namespace

// The 3D calls set the render state of all later drawing, not only this block's.
TXL_EVENT(obj_brick_flip_b, Create_0) {
    L(1); self[v::spins] = 8;
    L(2); self[v::flip_angle] = 0;
    L(3); self[v::madebig] = false;
    L(4); scr::d3d_set_perspective(true);
    L(5); scr::d3d_set_lighting(false);
    L(6); scr::d3d_set_culling(false);
    L(7); scr::d3d_set_lighting(true);
    L(8); bi::draw_set_colour(kWhite);
    L(9); scr::d3d_set_perspective(true);
    L(10); self[v::surf] = -1;
           self[v::width] = 16;
    L(11); self[v::flip] = 0;
}

TXL_EVENT(obj_brick_flip_b, Step_0) {
    L(1); self[v::flip_angle] += 5;
    L(2); if (self[v::flip_angle] == 90 || self[v::flip_angle] == 270) self[v::flip] += 1;
    // The big flip brick hands its spinning block the big-flip sprite; the faces replace it below.
    L(3); if (self.sprite_index == kBigFlipSprite) self[v::madebig] = true;
          self.sprite_index = self[v::flip] % 2 == 1 ? kFlipBack : kFlipFront;
    L(4); self[v::flip_angle] = scr::wrap({self[v::flip_angle], 0, 359});
    L(5); if (self[v::flip_angle] == 355) {
    L(6);     if (self[v::spins] == 0 && !bi::place_meeting({self.x, self.y, obj::obj_playerparent}).Truthy()) {
                  scr::instance_create(
                      {self.x, self.y, self[v::madebig] == true ? obj::obj_brick_flip_big : obj::obj_brick_flip});
                  bi::instance_destroy();
              }
    L(7);     if (self[v::spins] > 0) self[v::spins] -= 1;
          }
}

// A view of no size has no cell to draw into: nothing is drawn rather than an empty surface asked for.
TXL_EVENT(obj_brick_flip_b, Draw_0) {
    L(1); const Value w = G[v::gw], h = G[v::gh];
          if (!(w >= 1 && h >= 1)) return;
          const Value half = self[v::width] / 2;
          const Value cx = (self.x + 8) % w, cy = (self.y + 8) % h;
          if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({w, h});
    L(2); bi::surface_set_target(self[v::surf]);
    L(3); scr::draw_set_blend_mode(kSubtract);
          bi::draw_rectangle({0, 0, w, h, false});
          scr::draw_set_blend_mode(kNormal);
    L(4); scr::d3d_transform_set_identity();
          scr::d3d_transform_add_rotation_x(self[v::flip_angle]);
          scr::d3d_transform_add_rotation_y(0);
          scr::d3d_transform_add_rotation_z(0);
    L(5); scr::d3d_light_define_ambient(kGrey);
    L(6); scr::d3d_transform_add_translation({cx, cy, 0});
    L(7); scr::d3d_light_define_point({1, 8, 0, 0, 300000, kWhite});
          scr::d3d_light_enable({1, true});
    L(8); scr::d3d_draw_block({-half, -half, 0, half, half, 2, bi::sprite_get_texture({kFlipEdge, 0}), 1, 1});
    L(9); scr::d3d_light_define_ambient(kWhite);
    L(10); const Value face = bi::sprite_get_texture({self.sprite_index, 0});
           const Value repeat = self[v::width] / bi::sprite_get_width(self.sprite_index);
           scr::d3d_draw_block({-half, -half, 0, half, half, 0, face, repeat, 1});
    L(11); scr::d3d_draw_block({-half, -half, 2, half, half, 2, face, repeat, 1});
    L(12); scr::d3d_transform_set_identity();
           bi::gpu_set_blendmode(kSubtract);
           scr::d3d_transform_set_translation({cx, cy, 0});
           scr::d3d_draw_block({-half, -half, -5, half, half, -5, bi::sprite_get_texture({kFlipOverlay, 0}), 1, 1});
           scr::d3d_transform_set_identity();
           bi::gpu_set_blendmode(kNormal);
    L(13); bi::surface_reset_target();
    L(14); bi::draw_surface({self[v::surf], txl::Div(self.x, w) * w, txl::Div(self.y, h) * h});
}

// The surface goes with the block.
TXL_EVENT(obj_brick_flip_b, CleanUp_0) {
    L(1); if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
}
