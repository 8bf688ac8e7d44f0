// The green winged shell walker: walks as the shell walker does and hops off the ground every time
// it lands; stomped it leaves the green walker at its speed, beaten it puffs its wings away first.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kShellCorpse = 628, kBodyCorpse = 166, kShellOnItsBack = 1276;
}  // namespace

TXL_EVENT(obj_paraturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kShellCorpse;
          self[v::deathsprite_alt] = kBodyCorpse;
          self[v::anim] = 0;
          self[v::fly] = true;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_paraturtek, Step_0) {
    L(1); bi::event_inherited();
          HopOffTheGround(self, kHopLand, kHopWater);
}

TXL_EVENT(obj_paraturtek, Draw_0) { WingedShellDraw(self); }

TXL_EVENT(obj_paraturtek, Other_11) { WingedShellStompedAtItsSpeed(self, obj::obj_turtek); }

TXL_EVENT(obj_paraturtek, Other_10) { WingedShellKilled(self, other); }

TXL_EVENT(obj_paraturtek, Other_17) { WingedShellKnocked(self, other, kShellOnItsBack); }

TXL_EVENT(obj_paraturtek, Other_25) { WingedShellBurnt(self, other); }
