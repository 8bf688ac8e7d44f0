// Level 4, second room (room 10): the bonus room, whose gate is the secret exit.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

namespace {
// Sets up the bonus room with the hour and colour look of room 9, but asks for no track, so the
// music from there carries on. The value is GameMaker's noone, which is no valid instance or
// asset.
constexpr int kNoone = -4;  // no music of its own
}  // namespace

TXL_ROOM_CODE(rm_level_14_b) {
    L(1); G[v::sreverb] = 0;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_14_b, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = kNoone;
    L(3); self[v::ambient] = G[v::amb_forest];
}

TXL_ROOM_CREATION(rm_level_14_b, 1) { L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_1"}); }

TXL_ROOM_CREATION(rm_level_14_b, 2) {
    L(1); self[v::h] = Hours(17);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_14_b, 3) { L(1); self[v::l_img] = 10; }

// Matches exit_id 1 of the pipe in room 9; with 0 here that pipe would find no partner.
TXL_ROOM_CREATION(rm_level_14_b, 4) { L(1); self[v::myid] = 1; }

TXL_ROOM_CREATION(rm_level_14_b, 5) { L(1); self[v::secret] = 1; }

TXL_ROOM_CREATION(rm_level_14_b, 6) {
    L(1); self[v::sat] = 0.45;
    L(2); self[v::br_val] = 0.8;
    L(3); self[v::intensity] = 1;
}

TXL_ROOM_CREATION(rm_level_14_b, 7) { L(1); self[v::spd] = 7; }

TXL_ROOM_CREATION(rm_level_14_b, 8) { L(1); self[v::spd] = 7; }

TXL_ROOM_CREATION(rm_level_14_b, 9) { L(1); self[v::spd] = 9; }

// The level's star coin of type 0; types 1 and 2 are in room 9.
TXL_ROOM_CREATION(rm_level_14_b, 10) { L(1); self[v::type] = 0; }
