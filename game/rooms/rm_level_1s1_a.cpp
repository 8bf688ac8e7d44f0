// The first secret level's first room: its row accordion platform runs on a 30-step period; the
// room's own music, the pipe down to the water room and the level's third star coin.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_level_1s1_a, 5) { L(1); self[v::waittime] = 30; }

TXL_ROOM_CREATION(rm_level_1s1_a, 6) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_athletic];
}

TXL_ROOM_CREATION(rm_level_1s1_a, 7) {
    L(1); self[v::destination] = Room(12);
    L(2); self[v::exit_dir] = 270;
    L(3); self[v::exit_id] = 0;
}

TXL_ROOM_CREATION(rm_level_1s1_a, 8) { L(1); self[v::type] = 2; }
