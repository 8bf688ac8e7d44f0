// What the light and flood blocks share: they act once their bump is over, with the switch sound.
#pragma once

#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
constexpr int kSwitchSound = 122;
constexpr int kFloodRearm = 24;
}  // namespace blocks

namespace blocks {
constexpr int kMessageSound = 84, kMessageMargin = 16, kMessageRearm = 24;
}  // namespace blocks
