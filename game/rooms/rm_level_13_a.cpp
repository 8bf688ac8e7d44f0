// Level 3, first room (room 7).
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Resets the reverb and environment that the second room changes, then sets up the music, the hour
// and the pipe down to room 8.
TXL_ROOM_CODE(rm_level_13_a) {
    L(1); G[v::sreverb] = 0;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_13_a, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky2];
    L(3); self[v::ambient] = G[v::amb_forest];
}

TXL_ROOM_CREATION(rm_level_13_a, 1) {
    L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_3", "Back_2", "Back_1"});
}

TXL_ROOM_CREATION(rm_level_13_a, 2) {
    L(1); self[v::h] = Hours(11);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_13_a, 3) { L(1); self[v::l_img] = 3; }

// Arrives at the instance with myid 0 in room 8, whose own pipe returns to the myid 0 set just
// below.
TXL_ROOM_CREATION(rm_level_13_a, 4) {
    L(1); self[v::destination] = Room(8);
    L(2); self[v::exit_id] = 0;
    L(3); self[v::exit_dir] = 270;
}

TXL_ROOM_CREATION(rm_level_13_a, 5) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_13_a, 6) { L(1); self[v::type] = 2; }
