// The Ferris wheel's hub: two steps after it is made it makes its ring of platforms and their
// chains, and from then on places them every step about the hub, turning one degree a step.
#include "Platforms_Shared.h"

#include <numbers>

using namespace platforms;

namespace {
constexpr int kPlatformSprite = 1119;
}  // namespace

TXL_EVENT(obj_platform_ferris, Create_0) {
    L(1); self[v::platspr] = kPlatformSprite;
          self[v::turn] = 1;  // clockwise on screen
          self[v::amount] = 3;
          self[v::distance] = 48;
          self[v::spd] = 1;
          self[v::angle] = 45;  // platform 0's, counter-clockwise from the hub's right
          self[v::active] = false;
    L(2); self.alarm[0] = 2;
}

// Everything is made at (x, y + 8); the End Step puts each on the rim.
TXL_EVENT(obj_platform_ferris, Alarm_0) {
    L(1); for (int k = 0; k < Value(self[v::amount]).Real(); ++k) {
              self[v::platform][k] = scr::instance_create({self.x, self.y + 8, obj::obj_platform_ferris_platform});
              txl::Of(self[v::platform][k]).sprite_index = self[v::platspr];
              self[v::chain][k] = scr::instance_create({self.x, self.y + 8, obj::obj_platform_ferris_chain});
              txl::Of(self[v::chain][k])[v::dist] = self[v::distance];
          }
    L(2); self[v::active] = true;
}

// Its platforms have run their End Step before this one moves them, so a rider keeps his x. The
// angle turns from the first step on; only past 360 is it brought back.
TXL_EVENT(obj_platform_ferris, Step_2) {
    L(1); if (self[v::active] == true) {
              const Value hx = self.x + 8, hy = self.y;
              for (int k = 0; k < Value(self[v::amount]).Real(); ++k) {
                  const Value a = (self[v::angle] + k * 360 / self[v::amount]) * std::numbers::pi / 180;
                  const Value px = hx + self[v::distance] * bi::cos(a), py = hy - self[v::distance] * bi::sin(a);
                  txl::Instance platform = txl::Of(self[v::platform][k]);
                  platform.x = px;
                  platform.y = py;
                  txl::Instance chain = txl::Of(self[v::chain][k]);
                  chain.x = px;
                  chain.y = py;
              }
          }
    L(2); self[v::angle] += self[v::spd] * (self[v::turn] * -1);
          if (self[v::angle] > 360) self[v::angle] -= 360;
}
