// The player's hurt (its user event 0), shared with the characters that inherit it.
#pragma once

#include "Facade.h"

namespace player {
// What a hit costs the player (self): the partner, the mount, the cape flight, the form, a point
// of health or its life; then a while of invulnerability.
void Hurt(txl::Instance self);
}  // namespace player
