// The hopping fly: it rests, and every 135 steps hops forward in a flat arc, flapping in the air and
// stopping dead where it lands. It picks its way once, towards the player, and keeps it from hop to
// hop until a wall or the steepest slope ahead turns it.
#include "Flies_Shared.h"

using namespace enemies;

namespace {
constexpr int kDeadSprite = 460, kStompedSprite = 464;
constexpr int kWalls = 3, kVertical = 4, kTurnAtEnemies = 2;
// The physics parent's user event 3, as an other event.
constexpr int kOtherEvent = 7, kUserEvents = 10;
}  // namespace

TXL_EVENT(obj_fighterfly, Create_0) {
    L(1); FlyFlags(self);
    L(2); bi::event_inherited();
    L(3); self[v::_hspeed] = FlyTowardsPlayer(self);
    L(4); self[v::rate] = kFlyRate;
          self.alarm[1] = self[v::rate];
}

// The hop, the way it keeps; the next one comes whether or not it has landed.
TXL_EVENT(obj_fighterfly, Alarm_1) {
    L(1); self.hspeed = self[v::_hspeed];
    L(2); self.vspeed = kFlyHop;
    L(3); self.alarm[1] = self[v::rate];
}

// Not the parent's Step: its own vertical movement, then walls and other enemies, then the facing.
TXL_EVENT(obj_fighterfly, Step_0) {
    L(1); bi::event_user(kVertical);
    L(2); bi::event_user(kWalls);
    L(3); bi::event_user(kTurnAtEnemies);
    L(4); if (self.hspeed != 0) self[v::xscale] = bi::sign(self.hspeed);
}

TXL_EVENT(obj_fighterfly, Other_14) { FlyVertical(self); }

// The physics parent's wall test; a turn there turns every later hop too.
TXL_EVENT(obj_fighterfly, Other_13) {
    L(1); const Value before = self.hspeed;
          bi::event_perform_object({obj::obj_physicsparent, kOtherEvent, kUserEvents + kWalls});
    L(2); if (!(self.hspeed == before)) self[v::_hspeed] = -Value(self[v::_hspeed]);
}

TXL_EVENT(obj_fighterfly, Other_11) { FlyStomped(self, kStompedSprite); }

TXL_EVENT(obj_fighterfly, Other_10) { FlyDefeated(self, other, false, kDeadSprite); }

TXL_EVENT(obj_fighterfly, Other_25) { FlyDefeated(self, other, true, kDeadSprite); }
