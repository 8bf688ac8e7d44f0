// The player's drawing, shared by the characters that draw their own way.
#pragma once

#include "Facade.h"

namespace player {
// The form a balloon character wears as its balloon.
constexpr int kBalloonForm = 2;

// The player parent's Draw; a balloon character (balloon true) draws the balloon form as its
// balloon, scaled by the puffs left and turned, with the stun stars over every pose. Without the
// squat flash (squatFlash false) a charged squat is drawn the normal way.
void DrawCharacter(txl::Instance self, bool balloon, bool squatFlash = true);
}  // namespace player
