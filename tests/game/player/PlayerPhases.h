// The player tests' way to run one phase of the player's Step on its own, with the player as self.
#pragma once

#include "PlayerWorld.h"
#include "scripts/player/Player_Phases.h"

namespace player_test {
template <typename Phase>
auto RunPhase(CInstance* p, Phase phase) {
    txl::Instance self{nullptr};
    decltype(phase(self)) result{};
    TXL_WITH(Id(p)) result = phase(self);
    return result;
}
// A phase that returns nothing.
inline void Phase(CInstance* p, void (*phase)(txl::Instance)) {
    txl::Instance self{nullptr};
    TXL_WITH(Id(p)) phase(self);
}
inline double X(CInstance* p) { return Value(At(p).x).Real(); }
inline double Y(CInstance* p) { return Value(At(p).y).Real(); }
}  // namespace player_test
