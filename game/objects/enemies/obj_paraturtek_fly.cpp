// The green winged shell walker: it drifts at half a pixel a step toward the first player,
// turning away from enemies it meets, and bobs about the height where it was placed; stomped it
// leaves a plain shell walker. It has no end to its turn: once turned it keeps showing the turn.
#include "Winged_Shells_Shared.h"

using namespace enemies;

namespace {
constexpr int kTurnSprite = 637, kShellCorpse = 628, kBodyCorpse = 166;
constexpr double kDrift = 0.5, kWalkPace = 0.5;
constexpr int kTurnAtEnemies = 2;
}  // namespace

TXL_EVENT(obj_paraturtek_fly, Create_0) { WingedShellCreate(self, kShellCorpse, kBodyCorpse, false); }

TXL_EVENT(obj_paraturtek_fly, Alarm_10) {
    L(1); self.vspeed = kBobStart;
    L(2); self.hspeed = DirToFirstPlayer(self) * kDrift;
}

// Facing its drift before the turn at enemies, so a turn there shows at the End Step.
TXL_EVENT(obj_paraturtek_fly, Step_0) {
    L(1); self[v::xscale] = bi::sign(self.hspeed);
    L(2); bi::event_user(kTurnAtEnemies);
    L(3); BobAboutStart(self);
}

TXL_EVENT(obj_paraturtek_fly, Step_2) { WingedShellTurn(self, bi::sign(self.hspeed), kTurnSprite); }

TXL_EVENT(obj_paraturtek_fly, Other_10) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_fly, Other_11) { WingedShellStomped(self, obj::obj_turtek, kWalkPace); }

TXL_EVENT(obj_paraturtek_fly, Other_17) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_fly, Other_25) { WingedShellBurnt(self, other); }

TXL_EVENT(obj_paraturtek_fly, Draw_0) { WingedShellDraw(self); }
