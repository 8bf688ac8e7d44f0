// One flame of the mount's fire breath: out of the mouth at 3 pixels a step the rider's way, the
// slanting ones slowed to 2.5 two steps on, gone 32 pixels past the view's sides or bottom.
#include "Mount_Shared.h"

using namespace mount;

namespace {
constexpr double kSpeed = 3, kSlantSpeed = 2.5, kImageSpeed = 0.3;
constexpr int kSettle = 2, kMargin = 32;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
}  // namespace

TXL_EVENT(obj_fendro_fire, Create_0) {
    L(1); self.image_speed = kImageSpeed;
    L(2); self[v::hitcombo] = 0;
    L(3); self.hspeed = bi::sign(txl::Of(obj::obj_playerparent)[v::xscale]) * kSpeed;
    L(4); self.alarm[0] = kSettle;
}

// The final speed, and the flame turned its way.
TXL_EVENT(obj_fendro_fire, Alarm_0) {
    L(1); const double speed = self.vspeed == 0 ? kSpeed : kSlantSpeed;
          if (self.hspeed > 0) self.hspeed = speed;
          else if (self.hspeed < 0) self.hspeed = -speed;
    L(2); self.image_xscale = bi::sign(self.hspeed);
}

// No test against the top: a flame rising out of view goes on until it passes a side.
TXL_EVENT(obj_fendro_fire, Step_0) {
    L(1); const Value vx = scr::__view_get({kViewX, 0}), vy = scr::__view_get({kViewY, 0});
          const Value vw = scr::__view_get({kViewW, 0}), vh = scr::__view_get({kViewH, 0});
    L(2); if (self.x < vx - kMargin || self.x > vx + vw + kMargin || self.y > vy + vh + kMargin) bi::instance_destroy();
}

TXL_EVENT(obj_fendro_fire, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), self.image_xscale,
                               1, 0, kWhite, 1});
}
