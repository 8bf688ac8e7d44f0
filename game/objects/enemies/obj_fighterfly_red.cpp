// The red hopping fly: as the plain one, but it aims at the player anew at every hop and no wall
// turns it.
#include "Flies_Shared.h"

using namespace enemies;

namespace {
constexpr int kDeadSprite = 461, kStompedSprite = 462;
constexpr int kVertical = 4, kTurnAtEnemies = 2;
}  // namespace

TXL_EVENT(obj_fighterfly_red, Create_0) {
    L(1); FlyFlags(self);
    L(2); bi::event_inherited();
    L(4); self[v::rate] = kFlyRate;
          self.alarm[1] = self[v::rate];
}

TXL_EVENT(obj_fighterfly_red, Alarm_1) {
    L(1); self.hspeed = FlyTowardsPlayer(self);
    L(2); self.vspeed = kFlyHop;
    L(3); self.alarm[1] = self[v::rate];
}

// Not the parent's Step, and no wall test: its own vertical movement, other enemies, the facing.
TXL_EVENT(obj_fighterfly_red, Step_0) {
    L(1); bi::event_user(kVertical);
    L(3); bi::event_user(kTurnAtEnemies);
    L(4); if (self.hspeed != 0) self[v::xscale] = bi::sign(self.hspeed);
}

TXL_EVENT(obj_fighterfly_red, Other_14) { FlyVertical(self); }

TXL_EVENT(obj_fighterfly_red, Other_11) { FlyStomped(self, kStompedSprite); }

TXL_EVENT(obj_fighterfly_red, Other_10) { FlyDefeated(self, other, false, kDeadSprite); }

TXL_EVENT(obj_fighterfly_red, Other_25) { FlyDefeated(self, other, true, kDeadSprite); }
