// Level 2 (room 6): no room code of its own, so the last environment stays.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Sets up a level held in one room, with music, layers, hour, colour look and star coins all given
// instance by instance. Since nothing here writes sreverb either, the reverb also stays as the
// room before left it.
TXL_ROOM_CREATION(rm_level_12, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky2];
    L(3); self[v::ambient] = G[v::amb_forest];
}

TXL_ROOM_CREATION(rm_level_12, 1) {
    L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_3", "Back_2", "Back_1"});
}

TXL_ROOM_CREATION(rm_level_12, 2) {
    L(1); self[v::h] = Hours(14);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_12, 3) { L(1); self[v::l_img] = 3; }

// With no second room to share them with, all three star coin types, 0 to 2, are set here.
TXL_ROOM_CREATION(rm_level_12, 4) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_12, 5) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_12, 6) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_12, 7) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_12, 8) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_12, 9) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_12, 10) {
    L(1); self[v::varmsg] = "Again, use the hidden blocks to make a path leading to the other side. Don't fall.\nBe careful!!";
}
