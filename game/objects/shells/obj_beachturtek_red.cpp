// The red shell-less walker: the plain shell-less walker's life in red, turning back at ledges once
// it is up; no homing. Its shell entry, contacts and draw are the plain walker's.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Shellless kRed{.slideSprite = 170, .walkSprite = 7757, .deathSprite = 167, .stompSprite = 7758,
                         .edible = 0, .hop = kSmallHop, .waterHop = -0.625};
}  // namespace

TXL_EVENT(obj_beachturtek_red, Create_0) { ShelllessCreate(self, kRed); }

TXL_EVENT(obj_beachturtek_red, Alarm_10) { ShelllessWake(self, kRed); }

// The enemy parent's step, not the plain walker's; a slide still goes off ledges.
TXL_EVENT(obj_beachturtek_red, Step_0) {
    L(1); EnemyParentStep();
    L(2); if (self[v::jumping] == 1) self[v::swimming] = false;
    L(3); ShelllessWalk(self, kRed, false, true);
}
