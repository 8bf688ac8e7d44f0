// The stretching ghost: it rises out of the floor (frames 0 to 4), glides one pixel a step for 120
// steps, turning where the ground ahead ends, stops through the rest of its frames, waits 60 steps
// and rises again to glide on the way it went; only its first glide looks for the player.
#include "Stretch_Ghosts_Shared.h"

using namespace enemies;

namespace {
constexpr int kRiseFirst = 2, kRiseEvery = 7, kGlideAfterRise = 2, kGlideFor = 120, kWait = 60;
constexpr double kRisenFrame = 4, kStopSpeed = 0.15;
// The ground is looked for from just inside its feet to 15 pixels below them.
constexpr double kGroundAbove = 1, kGroundBelow = 15;
}  // namespace

TXL_EVENT(obj_boostretch, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(3); self[v::xscale] = 1;
          self[v::prevhspeed] = 0;
    L(4); self.alarm[10] = kRiseFirst;
    L(5); self.image_speed = 0;
}

// The glide: on the way it last went, or, the first time, towards the player (left with none).
TXL_EVENT(obj_boostretch, Alarm_0) {
    L(1); self.alarm[1] = kGlideFor;
    L(2); if (self[v::prevhspeed] != 0) {
              self.hspeed = self[v::prevhspeed];
          } else {
    L(3);     const bool towards = bi::instance_exists(obj::obj_playerparent).Truthy() &&
                                   txl::Of(obj::obj_playerparent).x >= self.x;
              self.hspeed = towards ? 1 : -1;
          }
}

// The stop: the rest of the frames play.
TXL_EVENT(obj_boostretch, Alarm_1) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); self.hspeed = 0;
    L(3); self.image_speed = kStopSpeed;
}

// One frame of the rise; risen, the glide starts soon after.
TXL_EVENT(obj_boostretch, Alarm_10) {
    L(1); if (self.image_index > kRisenFrame - 1) {
              self.image_index = kRisenFrame;
              self.alarm[0] = kGlideAfterRise;
          } else {
              self.image_index += 1;
              self.alarm[10] = kRiseEvery;
          }
}

TXL_EVENT(obj_boostretch, Step_0) {
    L(1); StretchGlide(self, self.bbox_bottom - kGroundAbove, self.bbox_bottom + kGroundBelow, obj::obj_semisolid);
}

// The stop has played: back to the first frame, still, until the next rise.
TXL_EVENT(obj_boostretch, Other_7) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self.alarm[10] = kWait;
}

TXL_EVENT(obj_boostretch, Other_10) { L(1); StretchPuff(self, kStretchPuff); }

TXL_EVENT(obj_boostretch, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
