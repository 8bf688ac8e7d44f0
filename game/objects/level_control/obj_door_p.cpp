// The switch door: an outline while no Q-switch runs, a door while one does. A closed one falls
// back to the outline as soon as the switch is over; one already entered finishes its trip.
#include "Doors.h"

using namespace level_control;

namespace {
bool Shown(txl::Instance self) { return self.sprite_index == kSwitchDoorSprite && DoorClosed(self); }
constexpr DoorKind kSwitchDoor{Shown, true};
}  // namespace

TXL_EVENT(obj_door_p, Create_0) { DoorDefaults(self, kOutlineSpeed); }

TXL_EVENT(obj_door_p, Step_0) {
    DoorEntry(self, kSwitchDoor);
    L(14); if (Shown(self) && txl::Of(Value(obj::obj_levelcontrol))[v::switchon] == 0) {
               self.sprite_index = kSwitchOutlineSprite;
               self.image_speed = kOutlineSpeed;
           }
}

// The outline loops; only the door's own opening ends in a trip.
TXL_EVENT(obj_door_p, Other_7) {
    L(1); if (!(self.sprite_index == kSwitchOutlineSprite)) DoorOpened(self);
}

TXL_EVENT(obj_door_p, Draw_0) { DrawDoor(self); }
