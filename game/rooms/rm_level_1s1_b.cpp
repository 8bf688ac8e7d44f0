// The first secret level's water room (room 12): swimming the whole room.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Sets up the middle room of three: the pipe from the first room arrives at myid 0, and the one
// here leads up to room 13.
TXL_ROOM_CREATION(rm_level_1s1_b, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_underwater];
    L(3); self[v::leveltime] = 0;
    L(4); self[v::makeswim] = true;
}

TXL_ROOM_CREATION(rm_level_1s1_b, 1) {
    L(1); self[v::destination] = Room(13);
    L(2); self[v::exit_dir] = 90;
    L(3); self[v::exit_id] = 0;
}

// Copies the blend colour the instance has at this moment; a later change to image_blend does not
// reach color.
TXL_ROOM_CREATION(rm_level_1s1_b, 2) {
    L(1); self[v::color] = self.image_blend;
    L(2); self[v::blend] = txl::Int64(13);
}

TXL_ROOM_CREATION(rm_level_1s1_b, 3) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_1s1_b, 4) { L(1); self[v::type] = 1; }
