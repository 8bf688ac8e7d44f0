// The ghost house's entrance: its music section, fog with neither rain nor lightning at any
// graphics level, and the walk through the ghost house door.
#include "Entrance_Rooms.h"

using namespace rooms;

namespace {
constexpr int kGhostHouseDoor = 1;
constexpr int kAdditiveSmog = 2;
}  // namespace

TXL_ROOM_CREATION(rm_ghosthouse_entrance, 0) { EntranceLevel(self, "GhostHouse"); }

TXL_ROOM_CREATION(rm_ghosthouse_entrance, 1) {
    L(1); self[v::raining] = false;
    L(2); self[v::smog] = kAdditiveSmog;
    L(3); self[v::lightning] = false;
}

TXL_ROOM_CREATION(rm_ghosthouse_entrance, 2) { EntranceDoor(self, kGhostHouseDoor); }
