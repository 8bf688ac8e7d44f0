// The first secret level's goal room (room 13), whose gate is a secret exit.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_level_1s1_c, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky2];
}

TXL_ROOM_CREATION(rm_level_1s1_c, 1) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_1s1_c, 2) { L(1); self[v::secret] = 1; }

TXL_ROOM_CREATION(rm_level_1s1_c, 3) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_1s1_c, 4) { L(1); self[v::fixed] = true; }

TXL_ROOM_CREATION(rm_level_1s1_c, 5) {
    L(1); self[v::h] = Hours(17);
    L(2); self[v::draw] = true;
}
