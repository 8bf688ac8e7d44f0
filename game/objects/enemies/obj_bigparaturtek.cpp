// The big winged shell walker: walks as the big walker does and hops off the ground every time it
// lands; stomped it leaves the big walker at its speed, knocked over the big shell on its back.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kBigCorpse = 195, kBigShell = 1266;
constexpr double kBigWingScale = 2, kBigWingDrop = -15;
}  // namespace

TXL_EVENT(obj_bigparaturtek, Create_0) { PlainWingedCreate(self, 2, kBigCorpse, false); }

TXL_EVENT(obj_bigparaturtek, Step_0) {
    L(1); bi::event_inherited();
          HopOffTheGround(self, kHopLand, kHopWater, false);
}

TXL_EVENT(obj_bigparaturtek, Other_11) { WalkerReplaces(self, obj::obj_bigturtek, self.hspeed); }

// No tongue holds it: the shell is always thrown.
TXL_EVENT(obj_bigparaturtek, Other_17) { shells::Knocked(self, other, kBigShell, false); }

TXL_EVENT(obj_bigparaturtek, Draw_0) {
    L(1); self[v::anim] += kWingFrameStep;
          WingOverBodyDraw(self, kBigWingScale, kBigWingDrop);
}
