// The tutorial's loading room: a silent controller that shows no HUD and gives the level time
// its start, and the loader on to the first tutorial level.
#include "Names.h"
#include "Room_Code.h"

namespace {
constexpr int kTutorialMode = 3;
}  // namespace

TXL_ROOM_CREATION(rm_level_init_tut, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_silence];
    L(3); self[v::leveltime] = 200;
    L(4); self[v::hud_disable] = true;
}

TXL_ROOM_CREATION(rm_level_init_tut, 1) { L(1); self[v::mode] = kTutorialMode; }
