// The big red shell walker: the big shell walker that also turns back at ledges, in red.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Member kBigRed{.shellSprite = kBigRedShell, .shellless = obj::obj_bigbeachturtek_red, .slideSprite = 188,
                         .turnSprite = 197, .walkSprite = 198, .walkSpeed = 0.15};
}  // namespace

TXL_EVENT(obj_bigturtek_red, Create_0) { walkers::BigWalkerCreate(self, 196); }

// The big walker's turn rule runs inside; the red turn sprite, after the ledge turn, wins.
TXL_EVENT(obj_bigturtek_red, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); bi::event_user(kLedgeTurn);
    L(4); TurnRule(self, self[v::prevhspeed], kBigRed.turnSprite);
}

TXL_EVENT(obj_bigturtek_red, Other_7) { TurnEnd(self, kBigRed); }

TXL_EVENT(obj_bigturtek_red, Other_11) { Stomped(self, kBigRed, true); }

TXL_EVENT(obj_bigturtek_red, Other_17) { Knocked(self, other, kBigRed.shellSprite, false); }
