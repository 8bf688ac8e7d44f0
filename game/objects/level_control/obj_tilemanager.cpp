// Tile scenery of one depth that travels as a platform with its tile solids, steered by the zones
// it passes over. `is_tilemap` leaves it to the engine's own motion alone.
#include "Tile_Managers.h"

using namespace level_control;

TXL_EVENT(obj_tilemanager, Create_0) {
    L(1); self[v::target_depth] = 15;
    L(2); self[v::target_speed] = kTileAcceleration;
    L(3); self[v::is_tilemap] = false;
}

// The tiles and their solids move with the speed from before this step's steering.
TXL_EVENT(obj_tilemanager, Step_0) {
    L(1); if (Value(self[v::is_tilemap]).Truthy()) return;
    L(2); MoveTilesAtDepth(self, self[v::target_depth]);
    L(3); bi::event_user(0);
    L(4); Steer(self);
}

TXL_EVENT(obj_tilemanager, Other_10) { L(1); CarryTileSolids(self); }
