// Tutorial level 2: the game in tutorial mode and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

// Switches on tutorial mode and the outdoor environment, then sets up the level's instances.
// Unlike the first tutorial it leaves the global time alone, so the count carries on from there.
TXL_ROOM_CODE(rm_level_tut2) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_tut2, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky];
}

TXL_ROOM_CREATION(rm_level_tut2, 1) { L(1); self[v::dir] = -1; }

// These layer names have no underscore, unlike Back_4 and Back_3 in the numbered levels. They are
// plain strings, so the compiler cannot catch a name that does not match the room.
TXL_ROOM_CREATION(rm_level_tut2, 2) { L(1); rooms::StoreLayerIds(self, v::near, {"Back4", "Back3"}); }

TXL_ROOM_CREATION(rm_level_tut2, 3) {
    L(1); self[v::sparsity] = 0.5;
    L(2); self[v::floor_enable] = true;
    L(3); self[v::fixed] = true;
}

TXL_ROOM_CREATION(rm_level_tut2, 4) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_tut2, 5) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_tut2, 6) {
    L(1); self[v::varmsg] = "In this tutorial, you will be able to learn how to get [spr_hud_starcoin_get,0] by throwing shells near "
                            "to the [spr_hud_starcoin_get,0]. You've already know how to do this step. Try getting "
                            "[spr_hud_starcoin_get,0] under the blue turtek.[/page]Oh yeah!\nThis is to test whether you can "
                            "identify the real clouds!!!";
}
