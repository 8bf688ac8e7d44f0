// The entrance of a level without the mount: its music section, the walk through its door and
// the animated background.
#include "Entrance_Rooms.h"

using namespace rooms;

namespace {
constexpr int kNoMountDoor = 2;
}  // namespace

TXL_ROOM_CREATION(rm_nofendro_entrance, 0) { EntranceLevel(self, "Athletic"); }

TXL_ROOM_CREATION(rm_nofendro_entrance, 1) { EntranceDoor(self, kNoMountDoor); }

TXL_ROOM_CREATION(rm_nofendro_entrance, 2) { CycledBackground(self); }
