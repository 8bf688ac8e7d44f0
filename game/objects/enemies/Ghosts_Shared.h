// What the ghosts that creep up on a player share: whether he looks away, and the slow-down to rest.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
constexpr double kGhostPull = 0.03, kGhostTopSpeed = 0.6;

// Watched unless a player, not spin-jumping, stands more than `side` pixels to one side facing away.
inline bool GhostUnwatched(txl::Instance self, double side) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return false;
    txl::Instance p = txl::Of(obj::obj_playerparent);
    if (p[v::jumpstyle] == 1) return false;
    if (p.x > self.x + side) return p[v::xscale] == 1;
    if (p.x < self.x - side) return p[v::xscale] == -1;
    return false;
}

// Sheds the pull each step, keeping its direction, and rests once below it.
inline void GhostSlowDown(txl::Instance self) {
    self.speed = bi::sign(self.speed) * bi::max({bi::abs(self.speed) - kGhostPull, 0});
    if (self.speed < kGhostPull) self.speed = 0;
}
}  // namespace enemies
