// A player that stays where a test puts it: the terrain reads and moves it, nothing else does.
// Its own events stand in for the player's, so the player's movement never runs in these tests.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_terrain_player, Create_0) {
    L(1); self[v::state] = 0;
    L(2); self[v::boostme] = 0;
    L(3); self[v::sliding] = false;
}

TXL_EVENT(obj_terrain_player, Step_0) { L(1); }

TXL_EVENT(obj_terrain_player, Step_1) { L(1); }

TXL_EVENT(obj_terrain_player, Step_2) { L(1); }

TXL_COLLISION(obj_terrain_player, obj_semisolid) { L(1); }

TXL_EVENT(obj_terrain_player, Draw_0) { L(1); bi::draw_self(); }
