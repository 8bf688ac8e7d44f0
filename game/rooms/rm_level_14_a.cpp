// Level 4, first room (room 9): a warp within the room and the pipe to the bonus room, which keeps the music.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Sets up the level's main room, where two warps start: one ends in this same room and the other
// in room 10. They are told apart by their ids, so each exit_id must match the myid of exactly the
// place it should lead to. The hour and the colour look are repeated in the bonus room, so the
// light stays the same through the pipe.
TXL_ROOM_CODE(rm_level_14_a) {
    L(1); G[v::sreverb] = 0;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_14_a, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_athletic];
    L(3); self[v::ambient] = G[v::amb_forest];
}

TXL_ROOM_CREATION(rm_level_14_a, 1) {
    L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_0", "Back_3", "Back_2", "Back_1"});
}

TXL_ROOM_CREATION(rm_level_14_a, 2) {
    L(1); self[v::h] = Hours(17);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_14_a, 3) { L(1); self[v::l_img] = 10; }

TXL_ROOM_CREATION(rm_level_14_a, 4) {
    L(1); self[v::sat] = 0.75;
    L(2); self[v::br_val] = 0.8;
    L(3); self[v::intensity] = 1;
}

// From here to entry 16 the sprites alternate, odd entries taking 1122 and even ones 1123; entry
// 22 takes 1122 once more. sprite_index is a built-in of the instance, hence the member access
// instead of a self[v::...] field.
TXL_ROOM_CREATION(rm_level_14_a, 5) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 6) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 7) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 8) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 9) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 10) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 11) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 12) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 13) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 14) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 15) { L(1); self.sprite_index = Sprite(1122); }

TXL_ROOM_CREATION(rm_level_14_a, 16) { L(1); self.sprite_index = Sprite(1123); }

TXL_ROOM_CREATION(rm_level_14_a, 17) { L(1); self[v::sprout] = txl::Int64(6); }

TXL_ROOM_CREATION(rm_level_14_a, 18) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_14_a, 19) { L(1); self[v::type] = 2; }

// The warp within the room: no destination is set, and exit_id 0 is answered by the myid 0 of the
// next entry. An exit_dir of 0 is to the right.
TXL_ROOM_CREATION(rm_level_14_a, 20) {
    L(1); self[v::exit_id] = 0;
    L(2); self[v::exit_dir] = 0;
}

TXL_ROOM_CREATION(rm_level_14_a, 21) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_14_a, 22) { L(1); self.sprite_index = Sprite(1122); }

// Uses id 1 because 0 is taken by the warp above; the bonus room's arrival has myid 1 to match.
TXL_ROOM_CREATION(rm_level_14_a, 23) {
    L(1); self[v::exit_id] = 1;
    L(2); self[v::destination] = Room(10);
    L(3); self[v::exit_dir] = 90;
    L(4); self[v::change] = false;
}

TXL_ROOM_CREATION(rm_level_14_a, 24) {
    L(1); self[v::varmsg] = "There is a secret pipe above there. Find a way to get into the secret pipe. It will take you to the first secret level.";
}
