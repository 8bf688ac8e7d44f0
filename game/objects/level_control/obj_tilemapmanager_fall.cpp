// The tilemaps at one depth falling once the player has touched the box, with the tile solids.
// `target_layer` names the depth; its empty default matches none.
#include "Tile_Managers.h"

using namespace level_control;

namespace {
constexpr double kTilemapElement = 5;  // layer_get_element_type's answer for a tilemap
}  // namespace

TXL_EVENT(obj_tilemapmanager_fall, Create_0) {
    L(1); self[v::target_layer] = "";
    L(2); self[v::ready] = 0;
}

// The lookup also gives the depth's tiles and the placeholder -1, which stay as they are.
TXL_EVENT(obj_tilemapmanager_fall, Step_0) {
    L(1); const Value t = scr::tile_get_ids_at_depth(self[v::target_layer]);
    L(2); for (Value i = 0; i < bi::array_length_1d(t); i += 1)
              if (bi::layer_get_element_type(bi::array_get({t, i})) == kTilemapElement) MoveTilemap(self, bi::array_get({t, i}));
    L(3); bi::event_user(0);
    L(4); FallOrWait(self);
}
