// The red winged shell walker that patrols up and down: it swings about its placed y, turning its
// way 40 pixels out, first toward the first player's height, facing right going down and left
// going up; stomped it leaves a red shell walker.
#include "Winged_Shells_Shared.h"

using namespace enemies;

namespace {
constexpr int kFlySprite = 634, kTurnSprite = 635, kShellCorpse = 632, kBodyCorpse = 167;
constexpr double kFlySpeed = 1, kWalkPace = 0.5;
}  // namespace

TXL_EVENT(obj_paraturtek_red, Create_0) { WingedShellCreate(self, kShellCorpse, kBodyCorpse, false); }

// Down when the first player is level with it or below, up otherwise; faced that way outright.
TXL_EVENT(obj_paraturtek_red, Alarm_10) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && txl::Of(obj::obj_playerparent).y >= self.y) {
              self[v::dir] = 1;
              self[v::xscale] = 1;
          } else {
              self[v::dir] = -1;
              self[v::xscale] = -1;
          }
}

TXL_EVENT(obj_paraturtek_red, Step_0) { RedPatrol(self, false); }

TXL_EVENT(obj_paraturtek_red, Step_2) { WingedShellTurn(self, bi::sign(self.vspeed), kTurnSprite); }

TXL_EVENT(obj_paraturtek_red, Other_7) { WingedShellTurnEnd(self, kTurnSprite, kFlySprite, kFlySpeed); }

TXL_EVENT(obj_paraturtek_red, Other_10) { WingedShellKilled(self, other); }

TXL_EVENT(obj_paraturtek_red, Other_11) { WingedShellStomped(self, obj::obj_turtek_red, kWalkPace); }

TXL_EVENT(obj_paraturtek_red, Other_17) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_red, Other_25) { WingedShellBurnt(self, other); }

TXL_EVENT(obj_paraturtek_red, Draw_0) { WingedShellDraw(self); }
