// The demo level Diamond Depot (room 68): a depot of moving platforms, tracks, launchers and cannons.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_68, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_athletic];
}

TXL_ROOM_CREATION(rm_68, 1) { L(1); StoreLayerIds(self, v::near, {"Back_2", "Back_1", "Back_0"}); }

// Its three star coins.
TXL_ROOM_CREATION(rm_68, 2) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_68, 3) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_68, 4) { L(1); self[v::type] = 2; }

// The depot's dusk grade.
TXL_ROOM_CREATION(rm_68, 5) { L(1); self[v::l_img] = 10; }
