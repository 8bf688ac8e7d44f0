// Pool water: the water picture, with the swimmers in it, redrawn through the distortion shader
// over a scrolling ripple map into a room-sized surface after the frame, and shown under the sharp
// swimmers in the next frame's Draw.
#include "Water_Shared.h"

using namespace effects;

namespace {
constexpr int kRippleSprite = 986, kWaterSprite = 1165;
constexpr double kScroll = 0.25;
// The water picture loses this border on every side before it is distorted.
constexpr double kBorder = 8;

Value RoomWidth() { return txl::BuiltinGlobal(v::room_width); }
Value RoomHeight() { return txl::BuiltinGlobal(v::room_height); }
}  // namespace

TXL_EVENT(obj_pool, Create_0) {
    L(1); self[v::distortion_stage] = bi::shader_get_sampler_index({kDistortionShader, "distortion_texture_page"});
    L(2); self[v::_x] = 0;
    L(3); self[v::surf] = -1;
}

TXL_EVENT(obj_pool, Step_0) { L(1); self[v::_x] += kScroll; }

// The last distorted picture (room-sized, so at the room's corner), then each swimmer sharp and
// its second frame faint over it.
TXL_EVENT(obj_pool, Draw_0) {
    L(1); bi::draw_self();
    L(2); if (bi::surface_exists(self[v::surf]).Truthy()) bi::draw_surface({self[v::surf], 0, 0});
    L(3); if (bi::instance_exists(obj::obj_164).Truthy()) {
              TXL_WITH(Value(obj::obj_164)) {
                  DrawSwimmerFrame(self, 0, self.x, self.y, 1);
                  DrawSwimmerFrame(self, 1, self.x, self.y, 0.3);
              }
          }
}

TXL_EVENT(obj_pool, Draw_77) {
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({RoomWidth(), RoomHeight()});
    L(2); self[v::surface_distort] = bi::surface_create({RoomWidth(), RoomHeight()});
    L(3); bi::surface_set_target(self[v::surface_distort]);
          bi::draw_clear_alpha({NeutralMapColour(), 0});
          bi::draw_sprite_tiled({WaterSprite(kRippleSprite), 0, self[v::_x], 0});
          bi::draw_sprite_tiled_ext({WaterSprite(kRippleSprite), 0, 0, self[v::_x] / 2, 1, 1, 16777215, 0.5});
          bi::surface_reset_target();
    // A picture no wider or higher than its two borders leaves nothing to distort: the map goes
    // and the pool keeps what it showed, rather than stopping the game on an empty surface.
          const Value width = txl::BuiltinGlobal(v::sprite_width), height = txl::BuiltinGlobal(v::sprite_height);
          if (width <= 2 * kBorder || height <= 2 * kBorder) {
              bi::surface_free(self[v::surface_distort]);
              return;
          }
    L(4); const Value tmp = bi::surface_create({width - 2 * kBorder, height - 2 * kBorder});
          bi::surface_set_target(tmp);
          bi::draw_sprite({WaterSprite(kWaterSprite), 0, -kBorder, -kBorder});
    // tmp's corner is the pool's plus the border, so each swimmer's second frame lands one pixel
    // left of and below its own place.
    L(5); if (bi::instance_exists(obj::obj_164).Truthy()) {
              TXL_WITH(Value(obj::obj_164)) {
                  DrawSwimmerFrame(self, 1, self.x - (other.x + 9), self.y - (other.y + 7), 1);
              }
          }
    L(6); bi::surface_reset_target();
    L(7); bi::surface_set_target(self[v::surf]);
          const Value tex = bi::surface_get_texture(self[v::surface_distort]);
          bi::shader_set(kDistortionShader);
          bi::texture_set_stage({self[v::distortion_stage], tex});
          bi::draw_surface({tmp, self.x + kBorder, self.y + kBorder});
          bi::shader_reset();
    L(8); bi::surface_free(self[v::surface_distort]);
          bi::surface_free(tmp);
          bi::surface_reset_target();
}

// The picture goes with the pool (Clean Up runs for each instance its room takes with it too).
TXL_EVENT(obj_pool, CleanUp_0) { L(1); FreeWorkingSurface(self); }
