// Level 1, first room (room 4).
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// Sets two globals for the whole room, then gives single placed instances the fields that are
// their own. The globals outlast a room change, so both are written here even though they look
// like defaults: a player coming back up the pipe from room 5 would otherwise bring along its
// reverb of 0.6 and its environment of -1.
TXL_ROOM_CODE(rm_level_11_a) {
    L(1); G[v::sreverb] = 0;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_11_a, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky2];
    L(3); self[v::ambient] = G[v::amb_forest];
}

TXL_ROOM_CREATION(rm_level_11_a, 1) { L(1); self[v::myid] = 0; }

// The pipe to the second room. exit_id 0 picks the instance there whose myid is 0, and that room's
// own pipe leads back to the myid 0 above, so a change on one side needs the same change on the
// other. 270 is down in GameMaker's angles.
TXL_ROOM_CREATION(rm_level_11_a, 2) {
    L(1); self[v::destination] = Room(5);
    L(2); self[v::exit_dir] = 270;
    L(3); self[v::exit_id] = 0;
}

TXL_ROOM_CREATION(rm_level_11_a, 3) {
    L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_0", "Back_3", "Back_2", "Back_1"});
}

TXL_ROOM_CREATION(rm_level_11_a, 4) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_11_a, 5) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_11_a, 6) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_11_a, 7) { L(1); self[v::fake] = 0; }

TXL_ROOM_CREATION(rm_level_11_a, 8) { L(1); self[v::fake] = 0; }

// Star coins are numbered across the level: types 0 and 2 are here, type 1 is in the second room.
TXL_ROOM_CREATION(rm_level_11_a, 9) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_11_a, 10) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_11_a, 11) {
    L(1); self[v::h] = Hours(11);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_level_11_a, 12) { L(1); self[v::l_img] = 3; }

TXL_ROOM_CREATION(rm_level_11_a, 13) {
    L(1); self[v::bt_val] = 0.9;
    L(2); self[v::br_val] = 0.5;
}

TXL_ROOM_CREATION(rm_level_11_a, 14) {
    L(1); self[v::varmsg] = "Which one do you prefer?\nNike or Nuke\nAdidas or Amoebas\nPuma or Coma[/page]Hint: Where do you frequently get powerups from?[/page]And YOU are the one who should spot the fake ones. The real ones hold still.";
}

TXL_ROOM_CREATION(rm_level_11_a, 15) {
    L(1); self[v::myid] = 0;
    L(2); self[v::text] = "Dear Tavro,\nSomeone is taking me to a random place and I don't know what to do. I can't just escape from the box because it's reinforced. I saw a few people through a small hole getting transported to somewhere. If you're coming, figure it out where. Just because I don't know the place where they are taking me to. Come as soon as possible.\n\nThanking You,\nYours Friendly\nOskel";
}

TXL_ROOM_CREATION(rm_level_11_a, 16) {
    L(1); self[v::textbox_conversation] = bi::array_create({1, 0});
    L(2); self[v::textbox_conversation][0] = "[portrait,spr_mugshot_tavro,10]Hmmmm... Should I step on these [spr_qblock] blocks?";
    L(3); self[v::change] = bi::array_create({1, 0});
    L(4); self[v::change][0] = true;
}

TXL_ROOM_CREATION(rm_level_11_a, 17) {
    L(1); self[v::varmsg] = "A pit where traps are hidden. Make a path to get to the other side.";
}
