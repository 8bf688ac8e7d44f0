// The yellow winged shell walker that flies the drifting ghost's wave; stomped it leaves the
// yellow walker at its speed, knocked over the yellow shell on its back with the walker inside.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kYellowCorpse = 639, kYellowShell = 1275;
}  // namespace

// Over the ghost's flags; its stomp sprite stays the ghost's.
TXL_EVENT(obj_paraturtek_yellow_wave, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kYellowCorpse;
          self.image_speed = 0.15;
          self[v::anim] = 0;
          self[v::timer] = 0;
}

TXL_EVENT(obj_paraturtek_yellow_wave, Other_11) { WingedShellStompedAtItsSpeed(self, obj::obj_turtek_yellow); }

TXL_EVENT(obj_paraturtek_yellow_wave, Other_17) { WingedShellKnocked(self, other, kYellowShell); }

TXL_EVENT(obj_paraturtek_yellow_wave, Other_10) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_yellow_wave, Other_25) { WingPuffThenParent(self, true); }

TXL_EVENT(obj_paraturtek_yellow_wave, Draw_0) {
    L(1); self[v::anim] += kWingFrameStep;
          WingOverBodyDraw(self);
}
