// Level 1, second room (room 5): under ground, reverberant.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Turns on the reverb and the environment of -1 that the first room undoes on the way back, and
// sets up the pipe up to room 4.
TXL_ROOM_CODE(rm_level_11_b) {
    L(1); G[v::sreverb] = 0.6;
    L(2); G[v::environment] = -1;
}

TXL_ROOM_CREATION(rm_level_11_b, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_under];
}

// Pre-creation code runs before the instance's Create event, so these values are already there
// when that event starts; ordinary creation code would set them only after it.
TXL_ROOM_PRECREATION(rm_level_11_b, 1) {
    L(1); self[v::reverb] = true;
    L(2); self[v::r_mix] = 0.5;
    L(3); self[v::r_size] = 0.6;
}

TXL_ROOM_CREATION(rm_level_11_b, 2) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_11_b, 3) {
    L(1); self[v::destination] = Room(4);
    L(2); self[v::exit_dir] = 90;
    L(3); self[v::exit_id] = 0;
}

TXL_ROOM_CREATION(rm_level_11_b, 4) { L(1); self[v::intensity] = 128; }

TXL_ROOM_CREATION(rm_level_11_b, 5) { L(1); self[v::type] = 1; }
