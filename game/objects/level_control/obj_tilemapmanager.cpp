// The tilemap of one layer travelling as a platform with its tile solids, steered by the zones it
// passes over. A layer that is not there is reported each step and nothing moves.
#include "Tile_Managers.h"

using namespace level_control;

TXL_EVENT(obj_tilemapmanager, Create_0) {
    L(1); self[v::target_layer] = "";
    L(2); self[v::target_speed] = kTileAcceleration;
}

TXL_EVENT(obj_tilemapmanager, Step_0) {
    L(1); const Value map = bi::layer_tilemap_get_id(self[v::target_layer]);
    L(2); if (map != -1) MoveTilemap(self, map);
    L(3); bi::event_user(0);
    L(4); Steer(self);
}

TXL_EVENT(obj_tilemapmanager, Other_10) { L(1); CarryTileSolids(self); }
