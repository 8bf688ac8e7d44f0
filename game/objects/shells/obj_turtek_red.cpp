// The red shell walker: the shell walker that also turns back at ledges, in red.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr Member kRed{.shellSprite = 1273, .shellless = obj::obj_beachturtek_red, .slideSprite = 170,
                      .turnSprite = 635, .walkSprite = 636, .walkSpeed = 1};
constexpr int kInAirSprite = 633;
}  // namespace

TXL_EVENT(obj_turtek_red, Create_0) { ColourCreate(self, 632, 167, 1); }

// The shell walker's rules run inside with its own sprites; the red ones, after the ledge turn,
// win.
TXL_EVENT(obj_turtek_red, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); bi::event_user(kLedgeTurn);
    L(4); SpriteRules(self, kInAirSprite, kRed.turnSprite, kRed.walkSprite);
}

TXL_EVENT(obj_turtek_red, Other_7) { TurnEnd(self, kRed); }

TXL_EVENT(obj_turtek_red, Other_11) { Stomped(self, kRed, true); }

TXL_EVENT(obj_turtek_red, Other_17) { Knocked(self, other, kRed.shellSprite); }
