// The star's flash step, shared by the player and the objects that stand in for it: the palette
// row cycles 0 to 3 while a star runs, every step while it has more than 120 steps left and every
// 4 in its end; without a star it rests at 0.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace player {
// Steps the flash's alarm: the caller re-arms its alarm with them.
inline int StarFlash(txl::Instance self) {
    constexpr int kStarEnding = 120, kSlowFlash = 4;
    if (!bi::instance_exists(obj::obj_invincibility).Truthy()) {
        self[v::isflashing] = 0;
        return 1;
    }
    self[v::isflashing] += 1;
    if (self[v::isflashing] > 3) self[v::isflashing] = 0;
    return txl::Of(Value(obj::obj_invincibility)).alarm[0] > kStarEnding ? 1 : kSlowFlash;
}
}  // namespace player
