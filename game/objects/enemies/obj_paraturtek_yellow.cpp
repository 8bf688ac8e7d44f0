// The yellow winged shell walker: follows the player as the yellow walker does, hops over a kicked
// shell just ahead that moves otherwise than it, and flaps only while it rises; stomped it leaves
// the yellow walker at its speed.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kYellowCorpse = 639;
constexpr double kFlapStep = 0.3, kLookFrom = 16, kLookTo = 24, kLookAboveFeet = 4;
}  // namespace

TXL_EVENT(obj_paraturtek_yellow, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kYellowCorpse;
          self[v::anim] = 0;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// The hop does not look for ground: a shell still in the strip lifts it again in the air.
TXL_EVENT(obj_paraturtek_yellow, Step_0) {
    L(1); bi::event_inherited();
    L(2); const Value ahead = bi::sign(self[v::xscale]);
          const Value shell = bi::collision_rectangle({self.x + kLookFrom * ahead, self.bbox_top,
                                                       self.x + kLookTo * ahead, self.bbox_bottom - kLookAboveFeet,
                                                       obj::obj_shell_kicked, false, false});
    L(3); if (shell.Truthy() && txl::Of(shell).hspeed != self.hspeed) {
              self.vspeed = self[v::swimming] == 0 ? kHopLand : kHopWater;
              self.y -= 1;
          }
    L(4); if (self.vspeed < 0) self[v::anim] += kFlapStep;
          else self[v::anim] = 0;
}

TXL_EVENT(obj_paraturtek_yellow, Other_11) { WingedShellStompedAtItsSpeed(self, obj::obj_turtek_yellow); }

// The yellow walker's own knock: the yellow shell on its back with the walker inside.
TXL_EVENT(obj_paraturtek_yellow, Other_17) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_yellow, Other_10) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_yellow, Other_25) { WingPuffThenParent(self, true); }

TXL_EVENT(obj_paraturtek_yellow, Draw_0) { WingOverBodyDraw(self); }
