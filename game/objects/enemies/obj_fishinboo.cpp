// The fishing ghost: a faster rider whose bait hurts, that landing players cannot defeat, and that
// leaves once its bait is gone.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

namespace {
constexpr int kFishingGhost = 484;
}  // namespace

TXL_EVENT(obj_fishinboo, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::type] = 1;
          self[v::lurerange] = 16;
          self[v::fisher] = true;
          self[v::vulnerable] = 99;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self.sprite_index = kFishingGhost;
          self[v::deathsprite] = kFishingGhost;
          self[v::stompsprite] = kFishingGhost;
}
