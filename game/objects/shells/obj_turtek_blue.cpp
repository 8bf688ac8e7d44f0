// The blue shell walker: a pixel a step toward the player, turning back at ledges too, its
// animations slow.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr Member kBlue{.shellSprite = 1267, .shellless = obj::obj_beachturtek_blue, .slideSprite = 161,
                       .turnSprite = 622, .walkSprite = 623, .walkSpeed = 0.15};
}  // namespace

TXL_EVENT(obj_turtek_blue, Create_0) { ColourCreate(self, 620, 156, 0.15); }

TXL_EVENT(obj_turtek_blue, Alarm_10) { FacePlayerAndWalk(self); }

TXL_EVENT(obj_turtek_blue, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); bi::event_user(kLedgeTurn);
    L(4); TurnRule(self, self[v::prevhspeed], kBlue.turnSprite);
}

TXL_EVENT(obj_turtek_blue, Other_7) { TurnEnd(self, kBlue); }

TXL_EVENT(obj_turtek_blue, Other_11) { Stomped(self, kBlue, true); }

TXL_EVENT(obj_turtek_blue, Other_17) { Knocked(self, other, kBlue.shellSprite); }
