// The first world's fortress, behind the castle entrance's door: the castle music and the level's
// three star coins.
#include "Names.h"
#include "Room_Code.h"

TXL_ROOM_CREATION(rm_40, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_castle];
}

TXL_ROOM_CREATION(rm_40, 1) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_40, 2) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_40, 3) { L(1); self[v::type] = 2; }
