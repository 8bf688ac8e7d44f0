// The red winged shell walker that patrols sideways: it swings to and fro about its placed x,
// turning its way 40 pixels out, first toward the first player, and bobs about its placed height;
// stomped it leaves a red shell walker.
#include "Winged_Shells_Shared.h"

using namespace enemies;

namespace {
constexpr int kFlySprite = 634, kTurnSprite = 635, kShellCorpse = 632, kBodyCorpse = 167;
constexpr double kFlySpeed = 1, kWalkPace = 0.5;
}  // namespace

TXL_EVENT(obj_paraturtek_red_hor, Create_0) { WingedShellCreate(self, kShellCorpse, kBodyCorpse, false); }

TXL_EVENT(obj_paraturtek_red_hor, Alarm_10) {
    L(1); self.vspeed = kBobStart;
    L(2); self[v::dir] = DirToFirstPlayer(self);
}

TXL_EVENT(obj_paraturtek_red_hor, Step_0) {
    L(1); RedPatrol(self, true);
    L(4); BobAboutStart(self);
}

TXL_EVENT(obj_paraturtek_red_hor, Step_2) { WingedShellTurn(self, bi::sign(self.hspeed), kTurnSprite); }

TXL_EVENT(obj_paraturtek_red_hor, Other_7) { WingedShellTurnEnd(self, kTurnSprite, kFlySprite, kFlySpeed); }

TXL_EVENT(obj_paraturtek_red_hor, Other_10) { WingedShellKilled(self, other); }

TXL_EVENT(obj_paraturtek_red_hor, Other_11) { WingedShellStomped(self, obj::obj_turtek_red, kWalkPace); }

TXL_EVENT(obj_paraturtek_red_hor, Other_17) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_red_hor, Other_25) { WingedShellBurnt(self, other); }

TXL_EVENT(obj_paraturtek_red_hor, Draw_0) { WingedShellDraw(self); }
