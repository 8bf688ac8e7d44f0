// Ruby Recesses' second secret room (room 63): its gate is the level's second secret exit.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_63, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_lava];
    L(3); self[v::ambient] = G[v::amb_lava_cave];
}

TXL_ROOM_CREATION(rm_63, 1) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_63, 2) { L(1); self[v::secret] = 2; }
