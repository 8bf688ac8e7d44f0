// What the three enemy moles share: their flags and the corpse they leave, stomped or killed.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
constexpr int kMoleCorpseSprite = 947;

// The flags of the three enemy moles: every attack kills them, an ordinary stomp flattens them.
inline void MoleFlags(txl::Instance self) {
    self[v::vulnerable] = 0;
    self[v::stomp] = 0;
    self[v::edible] = 0;
    self[v::deathsprite] = kMoleCorpseSprite;
    self[v::stompsprite] = kMoleCorpseSprite;
}
}  // namespace walkers
