// Topaz Terrains Demo (room 60): the desert in the afternoon sun.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_60, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_athletic];
}

// Its three star coins.
TXL_ROOM_CREATION(rm_60, 1) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_60, 2) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_60, 3) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_60, 4) {
    L(1); self[v::h] = Hours(15);
    L(2); self[v::draw] = true;
}

// The warm grade of the late day, and a soft glare off the sand.
TXL_ROOM_CREATION(rm_60, 5) { L(1); self[v::l_img] = 10; }

TXL_ROOM_CREATION(rm_60, 6) {
    L(1); self[v::intensity] = 0.3;
    L(2); self[v::br_val] = 0.9;
}

TXL_ROOM_CREATION(rm_60, 7) { L(1); StoreLayerIds(self, v::near, {"Back_2", "Back_1"}); }
