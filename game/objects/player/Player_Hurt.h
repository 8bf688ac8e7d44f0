// The player's hurt (its user event 0), shared with the characters that inherit it.
#pragma once

#include "Facade.h"

namespace player {
// How a character's own copy of the hurt differs from the parent's.
struct HurtRules {
    // The parent hurts only while it has control, and with a partner present the one hit vanishes.
    bool guarded = true;
    // A balloon form hands whether its balloon ran out (`puffed`) to the power change of the
    // health mode, which clears it when its animation ends.
    bool handsOverPuffed = false;
};

// What a hit costs the player (self): the partner, the mount, the cape flight, the form, a point
// of health or its life; then a while of invulnerability.
void Hurt(txl::Instance self, HurtRules rules = {});
}  // namespace player
