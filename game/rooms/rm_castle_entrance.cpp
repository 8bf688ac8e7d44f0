// The castle's entrance: its music section, and the walk through the castle door.
#include "Entrance_Rooms.h"

using namespace rooms;

namespace {
constexpr int kCastleDoor = 0;
}  // namespace

TXL_ROOM_CREATION(rm_castle_entrance, 0) { EntranceLevel(self, "Castle"); }

TXL_ROOM_CREATION(rm_castle_entrance, 1) { EntranceDoor(self, kCastleDoor); }
