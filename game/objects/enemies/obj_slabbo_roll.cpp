// The rolling crusher: a block that rolls like a wheel, setting off slowly towards the player,
// gaining speed on slopes, bouncing back from walls at half its speed and spinning with its speed.
// A sliding player cannot kill it.
#include "Crushers_Shared.h"

using namespace enemies;

namespace {
constexpr double kSlopePull = 3, kTopSpeed = 3;
constexpr double kSpin = 4;  // degrees per pixel a step, clockwise when rolling right
}  // namespace

TXL_EVENT(obj_slabbo_roll, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 99;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::deathsprite] = self.sprite_index;
          self[v::angle] = 0;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_slabbo_roll, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::slope_below] = bi::collision_rectangle(
              {self.x - 2, self.bbox_bottom + 1, self.x + 2, self.bbox_bottom + 2, obj::obj_slopeparent, true, false});
    L(3); if (self[v::slope_below] != kNoone) {
              self.hspeed += txl::Of(self[v::slope_below])[v::add] / kSlopePull;
              if (self.hspeed > kTopSpeed) self.hspeed = kTopSpeed;
              if (self.hspeed < -kTopSpeed) self.hspeed = -kTopSpeed;
          }
    L(4); self[v::angle] += self.hspeed * kSpin * -1;
}

// The physics parent's horizontal move, walls and too-steep slopes reversing the speed; a bounce
// keeps only half of it.
TXL_EVENT(obj_slabbo_roll, Other_13) {
    L(1); const Value before = self.hspeed;
          bi::event_inherited();
    L(2); if (before != 0 && Value(self.hspeed) == -before) self.hspeed = Value(self.hspeed) / 2;
}

TXL_EVENT(obj_slabbo_roll, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1,
                               self[v::angle], kWhite, 1});
}
