// The red classic winged shell walker that patrols up and down about its placed height, first
// toward the player's height, always facing the player; stomped it leaves the red classic walker
// walking the way it faced.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

namespace {
constexpr int kRedCorpse = 361;
constexpr double kWalkPace = 0.5;
}  // namespace

TXL_EVENT(obj_classicparaturtek_red, Create_0) { PlainWingedCreate(self, 1, kRedCorpse, true); }

// Down when the first player is level with it or below, up otherwise (and with none).
TXL_EVENT(obj_classicparaturtek_red, Alarm_10) {
    L(1); self[v::dir] =
              bi::instance_exists(obj::obj_playerparent).Truthy() && txl::Of(obj::obj_playerparent).y >= self.y ? 1 : -1;
}

TXL_EVENT(obj_classicparaturtek_red, Step_0) {
    L(1); RedPatrol(self, false);
    L(4); self[v::xscale] = DirToFirstPlayer(self);
}

TXL_EVENT(obj_classicparaturtek_red, Other_11) {
    WalkerReplaces(self, obj::obj_classicturtek_red, bi::sign(self[v::xscale]) * kWalkPace);
}
