// The homing pollen ball: out along its launch for 100 steps, then it turns once at the first
// player and speeds up along that line to 3 a step; it goes 32 pixels past any side of the view.
#include "Lotus_Shared.h"

using namespace enemies;

namespace {
constexpr double kSpeedUp = 0.0125, kTopSpeed = 3;
}  // namespace

// With no player it keeps its launch direction.
TXL_EVENT(obj_lotusball_homing, Alarm_0) {
    L(1); self[v::ready] = 1;
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance player = txl::Of(obj::obj_playerparent);
              self.direction = bi::point_direction({self.x, self.y, player.x, player.y});
          }
}

TXL_EVENT(obj_lotusball_homing, Step_0) {
    L(1); if (self[v::ready] == 1) {
              self.speed += kSpeedUp;
              if (self.speed > kTopSpeed) self.speed = kTopSpeed;
          }
    L(2); LotusBallOutOfView(self, true);
}
