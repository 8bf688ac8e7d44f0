// Level 5 (room 11): at night.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Sets up a night level by its ambient sound, its hour of 19 and an environment of -1. That sign
// is not tied to echo: the underground rooms pair it with a reverb of 0.6, this one with 0.
TXL_ROOM_CODE(rm_level_15) {
    L(1); G[v::sreverb] = 0;
    L(2); G[v::environment] = -1;
}

TXL_ROOM_CREATION(rm_level_15, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky2];
    L(3); self[v::ambient] = G[v::amb_night];
}

// The order of the list is its own, not sorted by name: Back_0 comes last here but second in
// levels 1 and 4.
TXL_ROOM_CREATION(rm_level_15, 1) {
    L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_3", "Back_2", "Back_1", "Back_0"});
}

TXL_ROOM_CREATION(rm_level_15, 2) {
    L(1); self[v::h] = Hours(19);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_15, 3) { L(1); self[v::l_img] = 3; }

TXL_ROOM_CREATION(rm_level_15, 4) {
    L(1); self[v::intensity] = 0.5;
    L(2); self[v::br_val] = 0.9;
}

TXL_ROOM_CREATION(rm_level_15, 5) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_15, 6) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_15, 7) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_15, 8) {
    L(1); self[v::varmsg] = "Remember the move you did it in Tutorial 4?[/page]Use this move to get into the other side. Note that the timing is important.";
}
