// What the spinies share: their start, the empty ball shells that a stomp reaction and a knock
// leave (the shell walkers' bodies, with nothing inside), and the removal outside the view.
#pragma once

#include "Walkers_Shared.h"
#include "Shell_Leaving.h"

namespace walkers {
constexpr int kSpinyBall = 1274, kSpinyCorpse = 1357;
constexpr double kSpinyViewMargin = 16;

// Killed by every attack, never stomped, off toward the player two steps in.
inline void SpinyCreate(txl::Instance self, const Value& corpseSprite) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::deathsprite] = corpseSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// User event 1: an empty ball shell where it stood.
inline void SpinyStomped(txl::Instance self) { WithdrawStomp(self, kSpinyBall); }

// User event 7: an empty upturned ball shell thrown up (less in water) and away from the hitter;
// the mount's tongue does not hold it back.
inline void SpinyKnocked(txl::Instance self, txl::Instance other) {
    Knocked(self, other, kSpinyBall, false, Knock{.inside = -1});
}

inline void RemoveOutsideView(txl::Instance) {
    L(1); if (scr::outside_view({kSpinyViewMargin}).Truthy()) bi::instance_destroy();
}
}  // namespace walkers
