// The yellow shell walker: a pixel a step toward the player, turning toward it again every 60 to
// 120 steps while on the ground, so it follows the player about.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr Member kYellow{.shellSprite = 1275, .shellless = obj::obj_beachturtek_yellow, .slideSprite = 176,
                         .turnSprite = 640, .walkSprite = 641, .walkSpeed = 0.15};
constexpr int kFirstAim = 60, kAimSpread = 60;
}  // namespace

TXL_EVENT(obj_turtek_yellow, Create_0) { ColourCreate(self, 639, 0, 0.15); }

TXL_EVENT(obj_turtek_yellow, Alarm_10) {
    FacePlayerAndWalk(self);
    L(3); self.alarm[11] = kFirstAim;
}

TXL_EVENT(obj_turtek_yellow, Alarm_11) {
    L(1); self.alarm[11] = kFirstAim + bi::round(bi::random(kAimSpread));
    L(2); if (self.gravity == 0) self.hspeed = walkers::PlayerRightOf(self) ? 1 : -1;
}

// Against the facing before the step, so a turn the aim made before it shows too (and a new
// walker, still, plays it once).
TXL_EVENT(obj_turtek_yellow, Step_0) {
    L(1); self[v::prevxscale] = self[v::xscale];
    L(2); bi::event_inherited();
    L(3); TurnRule(self, self[v::prevxscale], kYellow.turnSprite);
}

TXL_EVENT(obj_turtek_yellow, Other_7) { TurnEnd(self, kYellow); }

TXL_EVENT(obj_turtek_yellow, Other_11) { Stomped(self, kYellow, true); }

TXL_EVENT(obj_turtek_yellow, Other_17) { Knocked(self, other, kYellow.shellSprite); }
