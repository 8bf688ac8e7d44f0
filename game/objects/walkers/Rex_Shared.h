// What the two rexes share: the start, the first stomp that squashes the tall form for 8 steps,
// and the short form that walks on at twice the speed; each rex with its own sprites.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
struct RexSprites {
    int tall, squash, shortWalk, tallCorpse, shortCorpse, flat;
};
constexpr RexSprites kRex{1221, 1220, 1227, 1216, 1222, 1226};
constexpr RexSprites kRedRex{1219, 1218, 1225, 1217, 1223, 1224};
constexpr int kRexGrows = 1, kSquashSteps = 8;

inline void RexCreate(txl::Instance self, const RexSprites& s) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::deathsprite] = s.tallCorpse;
          self[v::stompsprite] = s.flat;
          self[v::prevhspeed] = 0;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// User event 1: only the tall form squashes, still on its first frame and saving its pace; any
// other stomp (the squash's included) is the final one of its parent.
inline void RexStomped(txl::Instance self, const RexSprites& s) {
    L(1); if (self.sprite_index != s.tall) {
              bi::event_inherited();
              return;
          }
    L(2); self.sprite_index = s.squash;
          self.image_speed = 0;
          self.image_index = 0;
          self[v::prevhspeed] = self.hspeed;
          self.hspeed = 0;
          self.alarm[kRexGrows] = kSquashSteps;
          self[v::deathsprite] = s.shortCorpse;
}

// Alarm 1: the short form, walking on its old way at twice the pace.
inline void RexGrowShort(txl::Instance self, const RexSprites& s) {
    L(1); self.sprite_index = s.shortWalk;
    L(2); self.image_speed = 0.2;
    L(3); self.hspeed = self[v::prevhspeed] * 2;
}
}  // namespace walkers
