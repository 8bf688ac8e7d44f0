// The classic winged shell walker that flies straight at half a pixel a step toward the player's
// side, turning only at other enemies, and bobs about its placed height.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr double kFlySpeed = 0.5;
}  // namespace

TXL_EVENT(obj_classicparaturtek_fly, Alarm_10) {
    L(1); self.vspeed = 0.5;
    L(2); self.hspeed = kFlySpeed * DirToFirstPlayer(self);
}

// No parent's step. Before its first decision it has no speed and so no facing (drawn flat).
TXL_EVENT(obj_classicparaturtek_fly, Step_0) {
    L(1); self[v::xscale] = bi::sign(self.hspeed);
    L(2); bi::event_user(actors::kTurnAtEnemies);
    L(3); BobAboutStart(self);
}

TXL_EVENT(obj_classicparaturtek_fly, Other_11) { WalkerReplaces(self, obj::obj_classicturtek, self.hspeed); }
