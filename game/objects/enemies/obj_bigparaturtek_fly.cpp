// The big winged shell walker that patrols: it swings left and right about its placed point,
// bobbing, and plays the big walker's turn at each change of way; stomped it leaves the big walker
// walking the way it faced.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kSmallCorpse = 628, kBigTurn = 199;
constexpr double kWalkPace = 0.5;
}  // namespace

TXL_EVENT(obj_bigparaturtek_fly, Create_0) { PlainWingedCreate(self, 1, kSmallCorpse, true); }

TXL_EVENT(obj_bigparaturtek_fly, Alarm_10) { PatrolStart(self); }

// No parent's step: no gravity, landing, walls or enemies. From its first step it speeds up the
// way it goes, before its first decision included.
TXL_EVENT(obj_bigparaturtek_fly, Step_0) {
    L(1); RedPatrol(self, true);
    L(4); BobAboutStart(self);
}

// A speed of 0 has no side: the facing stays as it was.
TXL_EVENT(obj_bigparaturtek_fly, Step_2) { WingedShellTurn(self, bi::sign(self.hspeed), kBigTurn); }

TXL_EVENT(obj_bigparaturtek_fly, Other_11) {
    WalkerReplaces(self, obj::obj_bigturtek, kWalkPace * self[v::xscale]);
}

TXL_EVENT(obj_bigparaturtek_fly, Draw_0) { bi::event_inherited(); }
