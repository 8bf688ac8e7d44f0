// What the carried objects share: the input actions and user events of the carry protocol.
#pragma once

#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kNoone = -4;
constexpr int kUpAction = 0, kDownAction = 1, kRunAction = 5;
constexpr int kPressEvent = 1, kThrowEvent = 2, kChooseFollowEvent = 13;
constexpr int kKickSound = 72;
constexpr int kMaskBig = 7034;
// A lift out of a slope a pixel at a time ends after this many: a slope scaled past any room
// would otherwise hold the step for ever.
constexpr int kMostLift = 1 << 16;
}  // namespace items
