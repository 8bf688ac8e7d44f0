// The red classic winged shell walker that patrols left and right about its placed point, facing
// the way it moved, and bobs; stomped it leaves the red classic walker the way it moved.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kRedCorpse = 361;
constexpr double kWalkPace = 0.5;
}  // namespace

TXL_EVENT(obj_classicparaturtek_red_hor, Create_0) { PlainWingedCreate(self, 1, kRedCorpse, true); }

TXL_EVENT(obj_classicparaturtek_red_hor, Alarm_10) { PatrolStart(self); }

// No parent's step; the facing is taken from the speed before this step adds to it, so it is 0
// (drawn flat) on a step that starts at rest.
TXL_EVENT(obj_classicparaturtek_red_hor, Step_0) {
    L(1); const Value facing = bi::sign(self.hspeed);
          RedPatrol(self, true);
    L(3); self[v::xscale] = facing;
    L(5); BobAboutStart(self);
}

TXL_EVENT(obj_classicparaturtek_red_hor, Other_11) {
    WalkerReplaces(self, obj::obj_classicturtek_red, bi::sign(self.hspeed) * kWalkPace);
}
