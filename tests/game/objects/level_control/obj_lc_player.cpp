// The level-control tests' puppet player: a child of the player parent whose own empty events
// stand in for the player's, so it stays where a test puts it, with the speeds and ground flag the
// test gives it. lc_player_create stands in for the game's player creation script.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_lc_player, Create_0) {
    L(1); self[v::_grounded] = false;
    L(2); self[v::holding] = 0;
}

TXL_EVENT(obj_lc_player, Destroy_0) { L(1); }

TXL_EVENT(obj_lc_player, Step_0) { L(1); }

TXL_EVENT(obj_lc_player, Step_1) { L(1); }

TXL_EVENT(obj_lc_player, Step_2) { L(1); }

TXL_COLLISION(obj_lc_player, obj_semisolid) { L(1); }

TXL_EVENT(obj_lc_player, Other_5) { L(1); }

TXL_EVENT(obj_lc_player, Draw_0) { L(1); bi::draw_self(); }

TXL_SCRIPT(lc_player_create) {
    L(1); return bi::instance_create_depth({argument[0], argument[1], -5, obj::obj_lc_player});
}
