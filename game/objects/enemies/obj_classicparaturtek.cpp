// The classic winged shell walker: walks as the classic walker does and hops off the ground every
// time it lands; stomped it leaves the classic walker at its speed.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kClassicCorpse = 360;
}  // namespace

TXL_EVENT(obj_classicparaturtek, Create_0) { PlainWingedCreate(self, 1, kClassicCorpse, false); }

TXL_EVENT(obj_classicparaturtek, Step_0) {
    L(1); bi::event_inherited();
    L(2); HopOffTheGround(self, kHopLand, kHopWater);
}

TXL_EVENT(obj_classicparaturtek, Other_11) { WalkerReplaces(self, obj::obj_classicturtek, self.hspeed); }

TXL_EVENT(obj_classicparaturtek, Draw_0) {
    L(3); self[v::anim] += kWingFrameStep;
          WingOverBodyDraw(self);
}
