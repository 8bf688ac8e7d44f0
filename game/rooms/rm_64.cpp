// Amethyst Abyss Demo (room 64): the ghost house, dark but for the player's light.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_64, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_strange];
}

// Its three star coins.
TXL_ROOM_CREATION(rm_64, 1) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_64, 2) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_64, 3) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_64, 4) { L(1); self[v::intensity] = 176; }

TXL_ROOM_CREATION(rm_64, 5) { L(1); self[v::l_img] = 3; }
