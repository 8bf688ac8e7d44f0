// The boss door: no opening animation, the trip starts four steps after the press, and whatever
// its creation code says it is unlocked two steps into the room.
#include "Doors.h"

using namespace level_control;

namespace {
constexpr DoorKind kBossDoor{DoorUnlocked, false};
}  // namespace

TXL_EVENT(obj_door_boss, Alarm_0) {
    L(1); bi::event_inherited();
    L(2); self[v::lock] = false;
}

TXL_EVENT(obj_door_boss, Step_0) { DoorEntry(self, kBossDoor); }
