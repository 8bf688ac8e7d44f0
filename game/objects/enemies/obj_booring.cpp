// The ghost ring's placement: two steps after it is made it sets a ring of ghosts circling a
// point 8 pixels right of it, with a gap of empty places to pass through, and then rests.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kCentreRight = 8;
constexpr int kMakeAfter = 2;
}  // namespace

TXL_EVENT(obj_booring, Create_0) {
    L(1); self[v::ringspeed] = 0.0175;
          self[v::ringsize] = 80;
          self[v::boocount] = 10;
          self[v::gapsize] = 3;
          self[v::clockwise] = 1;
    L(2); self.alarm[0] = kMakeAfter;
}

// Ten neighbouring places of thirteen hold a ghost, each a place's worth of steps ahead of the last.
TXL_EVENT(obj_booring, Alarm_0) {
    L(1); const Value spacing = (kTwoPi / self[v::ringspeed]) / (self[v::boocount] + self[v::gapsize]);
          Value start = 0;
    L(2); const int count = int(bi::floor(self[v::boocount]).Real());
          for (int k = 0; k < count; ++k) {
              const Value boo = scr::instance_create({self.x + kCentreRight, self.y, obj::obj_booring_boo});
              txl::Instance ghost = txl::Of(boo);
              ghost[v::timer] = start;
              start += spacing;
              ghost[v::ringsize] = self[v::ringsize];
              ghost[v::ringspeed] = self[v::ringspeed];
              ghost[v::clockwise] = self[v::clockwise];
          }
}
