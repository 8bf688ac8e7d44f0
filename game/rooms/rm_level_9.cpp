// The second secret level, in the sky against a tight clock.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_level_9, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky];
    L(3); self[v::leveltime] = 500;
}

// Its three star coins.
TXL_ROOM_CREATION(rm_level_9, 1) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_9, 2) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_9, 3) { L(1); self[v::type] = 2; }
