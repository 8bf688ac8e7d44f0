// Tutorial level 4: the game in tutorial mode and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

// Switches on tutorial mode and the outdoor environment, then sets up a warp, a group of instances
// that differ in length, speed or height, and the hint texts. One of those texts depends on
// whether a save file exists; the others are fixed.
TXL_ROOM_CODE(rm_level_tut4) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_tut4, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_castle];
}

// Without a destination this warp stays in the room, like the one in level 4: exit_id 0 leads to
// the myid 0 of the next entry, heading down.
TXL_ROOM_CREATION(rm_level_tut4, 1) {
    L(1); self[v::exit_id] = 0;
    L(2); self[v::exit_dir] = 270;
}

TXL_ROOM_CREATION(rm_level_tut4, 2) { L(1); self[v::myid] = 0; }

TXL_ROOM_CREATION(rm_level_tut4, 3) {
    L(1); self[v::length] = 4;
    L(2); self[v::myspeed] = 3.5;
}

TXL_ROOM_CREATION(rm_level_tut4, 4) {
    L(1); self[v::length] = 8;
    L(2); self[v::myspeed] = 1;
}

// Only the speed is given, so length keeps whatever the instance had before this code ran.
TXL_ROOM_CREATION(rm_level_tut4, 5) { L(1); self[v::myspeed] = 6; }

TXL_ROOM_CREATION(rm_level_tut4, 6) { L(1); self[v::ht] = 8; }

TXL_ROOM_CREATION(rm_level_tut4, 7) { L(1); self[v::ht] = 24; }

TXL_ROOM_CREATION(rm_level_tut4, 8) { L(1); self[v::ht] = 24; }

TXL_ROOM_CREATION(rm_level_tut4, 9) { L(1); self[v::ht] = 24; }

TXL_ROOM_CREATION(rm_level_tut4, 10) { L(1); self[v::ht] = 24; }

TXL_ROOM_CREATION(rm_level_tut4, 11) {
    L(1); self[v::varmsg] = "Oh!\n Welcome back to another (basic) level. In ths level, there are hidden goodies for you whether "
                            "it's helpful or useless(especially when it comes to [spr_blaster,0]).[/page]Use [spr_blaster,0] to "
                            "grab the [spr_hud_starcoin_get,0] over there. Don't worry, it's common to take damage. But make "
                            "sure you have enough health left.";
}

// A player who has saved before is near the boss for a second time.
TXL_ROOM_CREATION(rm_level_tut4, 12) {
    // Tested once, while the instance is being set up, so a save made later in the level changes
    // the text only when the room is next created. G[v::file] must hold the save's name by then.
    // The call returns a script value, which Truthy turns into a C++ bool.
    L(1); if (bi::file_exists(G[v::file]).Truthy())
              self[v::varmsg] = "What?[/page]Are you serious?[/page]Why are you going near to Voroza?";
          else
              self[v::varmsg] = "Don't lose the battle with Voroza,\nAll the best!!!";
}

TXL_ROOM_CREATION(rm_level_tut4, 13) {
    L(1); self[v::varmsg] = "Ah! \nNow you're stuck!\nNow you don't know what to do right?\nI'll give you a clue...\nUse the "
                            "turteks to hit these hidden blocks to reach to the other side and get the [spr_hud_starcoin_get,0].";
}

TXL_ROOM_CREATION(rm_level_tut4, 14) { L(1); self[v::intensity] = 0.4; }

TXL_ROOM_CREATION(rm_level_tut4, 15) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_tut4, 16) { L(1); self[v::type] = 2; }

TXL_ROOM_CREATION(rm_level_tut4, 17) {
    L(1); self[v::varmsg] = "You are always told to be careful if you're in this area. There will be a few hidden traps located "
                            "here. Be sure to not mess up!!!";
}
