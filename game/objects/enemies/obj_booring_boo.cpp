// A ghost of the ring: it stands where its own step counter puts it on a circle about where it was
// made, and shows one of three looks, its two frames alternating every 8 steps.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFrameStep = 0.125, kFramesPerLook = 2;
constexpr int kLooks = 3;
}  // namespace

TXL_EVENT(obj_booring_boo, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 99;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self[v::xscale] = bi::choose({-1, 1});
    L(5); self[v::swimming] = false;
    L(6); self[v::timer] = 0;
          self[v::type] = bi::irandom(kLooks - 1);
          self[v::animframe] = 0;
    // Copied from the ring; a ghost made without one stays on its spot.
    L(7); self[v::ringsize] = 0;
          self[v::ringspeed] = 0;
          self[v::clockwise] = 1;
}

// Placed before the count moves on, so its first step shows its start place.
TXL_EVENT(obj_booring_boo, Step_0) {
    L(1); const Value angle = self[v::clockwise] * self[v::timer] * self[v::ringspeed];
    L(2); self.y = self.ystart + bi::sin(angle) * self[v::ringsize];
          self.x = self.xstart + bi::cos(angle) * self[v::ringsize];
    // One turn's worth of steps; with no speed the bound is endless and the count keeps growing.
    L(3); self[v::timer] += 1;
          if (self[v::ringspeed] != 0 && self[v::timer] >= kTwoPi / self[v::ringspeed]) self[v::timer] = 0;
    L(4); self[v::animframe] += kFrameStep;
          if (self[v::animframe] >= kFramesPerLook) self[v::animframe] = 0;
    L(5); self.image_index = self[v::animframe] + self[v::type] * kFramesPerLook;
}

TXL_EVENT(obj_booring_boo, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}
