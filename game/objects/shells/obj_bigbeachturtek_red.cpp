// The big red shell-less walker: the big shell-less walker that also turns back at ledges.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Shellless kMe{.slideSprite = 188, .walkSprite = 187, .deathSprite = 185, .stompSprite = 186,
                        .edible = 2, .hop = kSmallHop, .waterHop = kSmallHop};
}  // namespace

TXL_EVENT(obj_bigbeachturtek_red, Create_0) { ShelllessCreate(self, kMe); }

TXL_EVENT(obj_bigbeachturtek_red, Alarm_10) { ShelllessWake(self, kMe); }

// The enemy parent's step alone: jumps leave swimming as it is.
TXL_EVENT(obj_bigbeachturtek_red, Step_0) {
    L(1); EnemyParentStep();
    L(2); ShelllessWalk(self, kMe, true, true);
}

TXL_COLLISION(obj_bigbeachturtek_red, obj_shell) { EnterShell(self, other, kBigEntries, true); }
