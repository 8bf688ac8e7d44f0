// What the line-guided enemies share: their enemy flags and where their line-guide follower starts.
#pragma once

#include "Enemies_Shared.h"
#include "../platforms/Platforms_Shared.h"

namespace enemies {
// Few attacks hurt them and they cannot be stomped: a spin-jumping or mounted player bounces off.
inline void LineEnemyFlags(txl::Instance self) {
    self[v::vulnerable] = 3;
    self[v::stomp] = 2;
    self[v::edible] = 2;
}

// The follower in the state given, at 1.5 a step, its probe at the sprite's middle, nothing
// travelled, not ready to hook back onto a line, heading down.
inline void LineRiderStart(txl::Instance self, const char* state) {
    self[v::state] = state;
    self[v::spd] = 1.5;
    platforms::ProbeOffsets(self);
    self[v::step] = 0;
    self[v::ready] = 0;
    self[v::direct] = 270;
}
}  // namespace enemies
