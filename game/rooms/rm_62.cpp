// Ruby Recesses' first secret room (room 62): its gate is the level's secret exit.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_62, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_lava];
    L(3); self[v::ambient] = G[v::amb_lava_cave];
}

TXL_ROOM_CREATION(rm_62, 1) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_62, 2) { L(1); self[v::secret] = 1; }

TXL_ROOM_CREATION(rm_62, 3) { L(1); self[v::type] = 2; }
