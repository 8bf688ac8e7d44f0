// The big shell-less walker: slides out of a stomped big shell walker, rests, hops up, walks and climbs
// back into either big shell.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Shellless kMe{.slideSprite = 191, .walkSprite = 190, .deathSprite = 184, .stompSprite = 189,
                        .edible = 2, .hop = kSmallHop, .waterHop = kSmallHop};
}  // namespace

TXL_EVENT(obj_bigbeachturtek, Create_0) { ShelllessCreate(self, kMe); }

TXL_EVENT(obj_bigbeachturtek, Alarm_10) { ShelllessWake(self, kMe); }

// The enemy parent's step alone: jumps leave swimming as it is.
TXL_EVENT(obj_bigbeachturtek, Step_0) {
    L(1); EnemyParentStep();
    L(2); ShelllessWalk(self, kMe, true, false);
}

TXL_COLLISION(obj_bigbeachturtek, obj_shell) { EnterShell(self, other, kBigEntries, true); }
