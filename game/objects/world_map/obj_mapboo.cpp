// A ghost hovering to and fro at a ghost house, bobbing; in front of the house heading left,
// behind it heading right once it has turned the first time.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kTopSpeed = 0.375, kSwing = 14;
constexpr int kBehind = 8, kInFront = -1;
}  // namespace

TXL_EVENT(obj_mapboo, Create_0) {
    L(1); self[v::xscale] = 1;
          self[v::timer] = 0;
}

TXL_EVENT(obj_mapboo, Alarm_0) {
    L(1); if (self.depth == kInFront) {
              self.depth = kBehind;
              self[v::xscale] = 1;
          } else {
              self.depth = kInFront;
              self[v::xscale] = -1;
          }
}

TXL_EVENT(obj_mapboo, Step_0) {
    L(1); if ((self.x >= self.xstart + kSwing && self[v::xscale] == 1) ||
              (self.x <= self.xstart - kSwing && self[v::xscale] == -1))
              self.alarm[0] = 1;
    L(2); if (self[v::xscale] == 1) {
              if (self.hspeed < kTopSpeed) self.hspeed += kTopSpeed / 10;
              else self.hspeed = kTopSpeed;
          } else {
              if (self.hspeed <= -kTopSpeed) self.hspeed = -kTopSpeed;
              else self.hspeed -= kTopSpeed / 10;
          }
    L(3); self[v::bounce] = bi::sin(self[v::timer] * 0.1) * 2;
    L(4); self[v::timer] += 1;
}

TXL_EVENT(obj_mapboo, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, 0, self.x, self.y + self[v::bounce], self[v::xscale], self.image_yscale, 0,
                               0xFFFFFF, 1});
}
