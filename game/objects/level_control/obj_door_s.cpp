// The small door: only a small player fits through, its form read at the press.
#include "Doors.h"

using namespace level_control;

namespace {
bool SmallAndClosed(txl::Instance self) { return G[v::powerup] == 0 && DoorClosed(self); }
constexpr DoorKind kSmallDoor{SmallAndClosed, true};
}  // namespace

TXL_EVENT(obj_door_s, Create_0) { DoorDefaults(self, 0); }

TXL_EVENT(obj_door_s, Step_0) { DoorEntry(self, kSmallDoor); }

TXL_EVENT(obj_door_s, Other_7) { DoorOpened(self); }

TXL_EVENT(obj_door_s, Draw_0) { DrawDoor(self); }
