// Tutorial level 3: the game in tutorial mode and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

TXL_ROOM_CODE(rm_level_tut3) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_tut3, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_strange];
}

TXL_ROOM_CREATION(rm_level_tut3, 1) { L(1); self[v::force] = 10; }

TXL_ROOM_CREATION(rm_level_tut3, 2) { L(1); self[v::fixed] = true; }

TXL_ROOM_CREATION(rm_level_tut3, 3) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_tut3, 4) { L(1); self[v::type] = 0; }

TXL_ROOM_CREATION(rm_level_tut3, 5) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_tut3, 6) {
    L(1); self[v::varmsg] = "There are hidden [spr_qblock,0,0.15] in this area. Find them and try to get the"
                            "[spr_hud_starcoin_get,0].";
}

// The hint names the player's binding of "up" as it is at the level's start.
TXL_ROOM_CREATION(rm_level_tut3, 7) {
    L(1); self[v::varmsg] = "Whenever you come across [spr_signpost], read them by pressing " + scr::controls_to_string({0, 0}) + ".";
}

TXL_ROOM_CREATION(rm_level_tut3, 8) {
    L(1); self[v::varmsg] = "There is a hidden [spr_star,0,0.15] in this area. By consuming this, you are immune to all enemies "
                            "attacking nearby. Use this to defeat nimbok and then ride onto the cloud and get "
                            "[spr_hud_starcoin_get,0].";
}
