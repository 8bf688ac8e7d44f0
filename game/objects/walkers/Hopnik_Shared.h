// What the two hopping ninjas share: their start, the hop that an alarm starts, the turn from
// rising to falling, and their facing toward the player. They never walk.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
constexpr int kRestSteps = 60;
constexpr int kHopRising = 1, kHopFalling = 2, kLastHop = 3;

inline Value HopRest() { return kRestSteps + bi::random(kRestSteps); }

inline void HopnikCreate(txl::Instance self, int corpseSprite) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::deathsprite] = corpseSprite;
          self[v::stompsprite] = corpseSprite;
    L(4); self[v::jump] = 0;
          self[v::jumping] = 0;
          self.image_speed = 0;
    L(5); self.alarm[0] = HopRest();
}

// Small, small, medium, big, and again; half as high in water. It hops from wherever it is, in
// the air too, once it is not already hopping.
inline void HopStart(txl::Instance self) {
    L(1); if (self[v::jumping] != 0) return;
    L(2); self.image_speed = 0;
          self.image_index = 1;
    L(3); const Value jump = self[v::jump];
          const double speed = jump == 2 ? -4.5 : jump == 3 ? -5.5 : -3.5;
          self.vspeed = self[v::swimming] == 1 ? speed / 2 : speed;
    L(4); self.y -= 1;
    L(5); self[v::jumping] = kHopRising;
    L(6); self[v::jump] += 1;
          if (self[v::jump] > kLastHop) self[v::jump] = 0;
}

// Past the top of its hop it shows its standing frame again and counts as falling.
inline void HopFallStart(txl::Instance self) {
    if (self.vspeed > 0 && self[v::jumping] == kHopRising) {
        self.image_index = 0;
        self[v::jumping] = kHopFalling;
    }
}

// Toward the player, right when level with it; left when there is none.
inline void FacePlayer(txl::Instance self) { self[v::xscale] = PlayerRightOf(self) ? 1 : -1; }
}  // namespace walkers
