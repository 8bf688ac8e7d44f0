// The blue winged shell walker: it circles the point where it was placed, 40 pixels out at a
// degree a step, clockwise on the screen when the first player is level with it or to its right,
// always facing the line through the centre; stomped it leaves a blue shell walker.
#include "Winged_Shells_Shared.h"

using namespace enemies;

namespace {
constexpr int kFlySprite = 621, kTurnSprite = 622, kShellCorpse = 620, kBodyCorpse = 156;
constexpr double kRadius = 40, kFlySpeed = 0.15, kWalkPace = 1;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

TXL_EVENT(obj_paraturtek_blue, Create_0) { WingedShellCreate(self, kShellCorpse, kBodyCorpse, true); }

TXL_EVENT(obj_paraturtek_blue, Alarm_10) { L(1); self[v::dir] = DirToFirstPlayer(self); }

// Placed from the angle before it moves on, so the first step puts it right of the centre; the
// angle is brought back only from above 360.
TXL_EVENT(obj_paraturtek_blue, Step_0) {
    L(1); self.x = self.xstart + kRadius * bi::cos(self[v::angle] * kPi / 180);
    L(2); self.y = self.ystart + kRadius * bi::sin(self[v::angle] * kPi / 180);
    L(3); self[v::angle] += bi::sign(self[v::dir]);
    L(4); if (self[v::angle] > 360) self[v::angle] -= 360;
}

// Faces the centre line: right while left of it, left while right of it.
TXL_EVENT(obj_paraturtek_blue, Step_2) {
    const Value facing = self.x < self.xstart ? 1 : self.x > self.xstart ? -1 : 0;
    WingedShellTurn(self, facing, kTurnSprite);
}

TXL_EVENT(obj_paraturtek_blue, Other_7) { WingedShellTurnEnd(self, kTurnSprite, kFlySprite, kFlySpeed); }

TXL_EVENT(obj_paraturtek_blue, Other_10) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_blue, Other_11) { WingedShellStomped(self, obj::obj_turtek_blue, kWalkPace); }

TXL_EVENT(obj_paraturtek_blue, Other_17) { WingPuffThenParent(self, false); }

TXL_EVENT(obj_paraturtek_blue, Other_25) { WingPuffThenParent(self, true); }

TXL_EVENT(obj_paraturtek_blue, Draw_0) { WingedShellDraw(self); }
