// The throw's start both boomerangs share.
#pragma once

#include "Player_Projectiles.h"

namespace player {
// Out and rising, turning after its alarms, armed to be caught at 60 steps, with the throw sound.
inline void LaunchBoomerang(txl::Instance self) {
    constexpr int kThrowSound = 72, kRiseSteps = 24, kArmSteps = 60;
    L(2); self.image_speed = 0.3;
          self[v::ready] = 0;
          self[v::ready2] = 0;
          self[v::ready3] = 0;
          self[v::wait] = false;
          self[v::parent] = -1;
    L(3); self.alarm[0] = kRiseSteps;
    L(4); self.vspeed = -0.75;
          self[v::hspeedmax] = 3;
    L(5); PlayOnce(kThrowSound);
    L(6); self.alarm[3] = kArmSteps;
}
}  // namespace player
