// Tutorial level 1: the game in tutorial mode, its level time reset (only the first tutorial
// resets it) and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

namespace {
// The binding of an action as the player has it now: a key's or a button's icon.
txl::Value Binding(int action) { return scr::controls_to_string({action, 0}); }
constexpr int kDown = 1, kLeft = 2, kRight = 3, kJump = 4, kRun = 5;
}  // namespace

TXL_ROOM_CODE(rm_level_tut1) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::time] = 0;
    L(3); G[v::environment] = 1;
}

TXL_ROOM_CREATION(rm_level_tut1, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_m1];
    L(3); self[v::leveltime] = 0;
}

// The hints name the player's own bindings, as they are when the level starts.
TXL_ROOM_CREATION(rm_level_tut1, 1) {
    L(1); self[v::varmsg] = "Hi and welcome to the tutorial. With a great start, lets explain the controls\n" + Binding(kLeft) +
                            " and " + Binding(kRight) + " to move and " + Binding(kJump) + " to jump.";
}

TXL_ROOM_CREATION(rm_level_tut1, 2) {
    L(1); self[v::varmsg] = "Combine your moves to keep yourself safe and kill the enemies around you. If you had stomped on "
                            "turteks, you can hold shells by pressing " + Binding(kRun) +
                            ". You can throw the shell by releasing it. And if you have insufficient place to move to the "
                            "other side, hold " + Binding(kRun) + " and move. And then, press " + Binding(kDown) +
                            " to duck. You will move to the other side. Try reaching for the [spr_hud_starcoin_get,0]";
}

TXL_ROOM_CREATION(rm_level_tut1, 3) { L(1); self[v::varmsg] = "To kill these innocent mushlets, just stomp on them."; }

TXL_ROOM_CREATION(rm_level_tut1, 4) { L(1); self[v::varmsg] = "Now, hold " + Binding(kRun) + " to run."; }

TXL_ROOM_CREATION(rm_level_tut1, 5) { L(1); self[v::varmsg] = "Congratulations! You completed your first tutorial!!!"; }

TXL_ROOM_CREATION(rm_level_tut1, 6) {
    L(1); self[v::varmsg] = "How do you use the Flower Power:\nIt's simple, just press " + Binding(kRun) +
                            " to shoot fireballs. This will be helpful when you are fighting with enemies and bosses.";
}

TXL_ROOM_CREATION(rm_level_tut1, 7) { L(1); self[v::type] = 1; }

TXL_ROOM_CREATION(rm_level_tut1, 8) { L(1); self[v::type] = 2; }
