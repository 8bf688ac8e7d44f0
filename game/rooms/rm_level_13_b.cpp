// Level 3, second room (room 8): under ground, reverberant.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Makes the room echo through two separate settings, the global reverb and the reverb fields of
// one instance, and leads back up to room 7.
TXL_ROOM_CODE(rm_level_13_b) {
    L(1); G[v::sreverb] = 0.6;
    L(2); G[v::environment] = -1;
}

TXL_ROOM_CREATION(rm_level_13_b, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_under];
}

TXL_ROOM_PRECREATION(rm_level_13_b, 1) {
    L(1); self[v::reverb] = true;
    L(2); self[v::r_mix] = 0.5;
    L(3); self[v::r_size] = 0.8;
}

TXL_ROOM_CREATION(rm_level_13_b, 2) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_13_b, 3) { L(1); self[v::intensity] = 128; }

// Types 0 and 1 complete the level's star coins, type 2 being in the first room.
TXL_ROOM_CREATION(rm_level_13_b, 4) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_13_b, 5) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_13_b, 6) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_13_b, 7) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_13_b, 8) {
    L(1); self[v::destination] = Room(7);
    L(2); self[v::exit_dir] = 90;
    L(3); self[v::exit_id] = 0;
}

TXL_ROOM_CREATION(rm_level_13_b, 9) {
    // The text and its change flag share index 0, so they must be extended together.
    L(1); self[v::textbox_conversation] = bi::array_create({1, 0});
    L(2); self[v::textbox_conversation][0] = "[portrait,spr_mugshot_tavro,10]Hmmmm... How do I get to the other side? [spr_qblock] blocks?";
    L(3); self[v::change] = bi::array_create({1, 0});
    L(4); self[v::change][0] = true;
}
