// The demo level Sapphire Snowscapes (room 65): ice and snow, in the cold of the ice caves.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_65, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_icecave];
}

TXL_ROOM_CREATION(rm_65, 1) { L(1); StoreLayerIds(self, v::near, {"Back_2", "Back_1", "Back_0"}); }

// Its three star coins.
TXL_ROOM_CREATION(rm_65, 2) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_65, 3) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_65, 4) { L(1); self[v::type] = 2; }

// A cold grade over the snow.
TXL_ROOM_CREATION(rm_65, 5) { L(1); self[v::l_img] = 5; }
