// Ruby Recesses Demo (room 61): the lava caves, whose two secret pipes lead to the rooms of its
// secret exits (62 and 63).
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_61, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_lava];
    L(3); self[v::ambient] = G[v::amb_lava_cave];
}

// Two of its star coins; the third waits in the first secret room.
TXL_ROOM_CREATION(rm_61, 1) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_61, 2) { L(1); self[v::type] = 1; }

// The pipe on the ledge under the ceiling, and the one in the dip by the lava.
TXL_ROOM_CREATION(rm_61, 3) {
    L(1); self[v::exit_id] = 0;
    L(2); self[v::destination] = Room(62);
    L(3); self[v::exit_dir] = 90;
}

TXL_ROOM_CREATION(rm_61, 4) {
    L(1); self[v::exit_id] = 0;
    L(2); self[v::destination] = Room(63);
    L(3); self[v::exit_dir] = 90;
}

TXL_ROOM_CREATION(rm_61, 5) { L(1); self[v::l_img] = 10; }

// The lava fall over the lake: the lava's own look, tiled down the room.
TXL_ROOM_CREATION(rm_61, 6) { L(1); self.sprite_index = Sprite(659); }
