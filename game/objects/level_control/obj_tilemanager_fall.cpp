// Tile scenery of one depth that falls once the player has touched it, with its tile solids.
#include "Tile_Managers.h"

using namespace level_control;

TXL_EVENT(obj_tilemanager_fall, Create_0) {
    L(1); self[v::target_depth] = 15;
    L(2); self[v::ready] = 0;
}

TXL_EVENT(obj_tilemanager_fall, Step_0) {
    L(1); MoveTilesAtDepth(self, self[v::target_depth]);
    L(2); bi::event_user(0);
    L(3); FallOrWait(self);
}

// The carry is the plain manager's.
TXL_EVENT(obj_tilemanager_fall, Other_10) { L(1); bi::event_inherited(); }
