// What the player's scripts and the player objects share: the input actions, the user events of
// the player's protocol, the sounds they play and the run-speed test.
#pragma once

#include "Names.h"
#include "Facade.h"

#include <initializer_list>

namespace player {
// The character number: a keyword of C++, so named here rather than in the generated list.
inline txl::VariableName kChar{"char"};
// Input actions (the indexes of global.key and global.button).
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kJump = 4, kRun = 5, kSpin = 6;
// The player's user events: bounce, kick, freeze and restore its motion, the landing reset.
constexpr int kBounceEvent = 1, kKickEvent = 2, kFreezeEvent = 13, kRestoreEvent = 14, kLandingEvent = 15;
// The mount's user event that drops its rider.
constexpr int kDropRider = 1;
// Movement states.
constexpr int kStanding = 0, kWalking = 1, kInAir = 2, kClimbing = 3;
// The character of the floating hover and the slow fall.
constexpr int kFloater = 3;
// The cape form.
constexpr int kCapeForm = 3;
// Holding while riding the mount.
constexpr int kRiding = 99;
// The full meter and what it passes through before it holds there.
constexpr int kMeterFull = 112;
constexpr int kNoone = -4;
// Sounds: the jump, the spin jump, and the jingle a finished bonus game plays.
constexpr int kJumpSound = 128, kSpinSound = 1011, kBonusJingle = 15;

// At run speed: |hspeed| no less than the run speed, as the script language compares.
inline bool AtRunSpeed(txl::Instance self) {
    return bi::abs(self.hspeed) - self[v::hspeed_run] >= -0.00001;
}
}  // namespace player
