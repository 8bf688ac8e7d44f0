// The demo level Turquoise Tropics (room 69): a beach, its lagoon and the reef under the tides.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

namespace {
// Behind every play object (the deepest draw at 20) and before the backdrop's layers (100 on).
constexpr int kLagoonDepth = 50;
constexpr int kFlatsFlood = 144, kFloodSteps = 120;
}  // namespace

// The tide flats' triggers, the five cells over the second island: the sea rises over the low
// islands to 32 pixels above their tops (to 144; they stand at 176) in two seconds. Left at their
// own height of 0, they sent the tide to the room's top, whose additive water lit the sky bright
// cyan. Set once the room's instances are made.
TXL_ROOM_CODE(rm_69) {
    L(1); TXL_WITH(obj::obj_tideflow) {
              self[v::dest_y] = kFlatsFlood;
              self[v::dur] = kFloodSteps;
          }
}

TXL_ROOM_CREATION(rm_69, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_calm];
}

TXL_ROOM_CREATION(rm_69, 1) { L(1); StoreLayerIds(self, v::near, {"Back_2", "Back_1", "Back_0"}); }

// Its three star coins.
TXL_ROOM_CREATION(rm_69, 2) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_69, 3) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_69, 4) { L(1); self[v::type] = 2; }

// A warm grade over the beach.
TXL_ROOM_CREATION(rm_69, 5) { L(1); self[v::l_img] = 3; }

// The lagoon seen from the side: its line at the water's surface, and behind the play field (the
// object draws at its layer's depth), so that what it mirrors over is the backdrop, never the
// blocks, the enemies or the player standing in front of it.
TXL_ROOM_CREATION(rm_69, 6) { L(1); self.depth = kLagoonDepth; }
