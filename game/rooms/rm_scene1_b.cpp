// Where the friends talk: the tiles in front and the backgrounds scrolling, dusk, the colour
// look, and the nearer tile layer darkened through a tint.
#include "Scene_Rooms.h"

using namespace rooms;

namespace {
constexpr double kShade = 0.6;
}  // namespace

// The tint's type comes from the game's effect definitions; without it the parameter call fails.
TXL_ROOM_CODE(rm_scene1_b) {
    L(1); const Value tint = bi::fx_create("_filter_tintfilter");
    L(2); const Value colour = bi::array_create({4, 0});
          bi::array_set({colour, 0, kShade});
          bi::array_set({colour, 1, kShade});
          bi::array_set({colour, 2, kShade});
          bi::array_set({colour, 3, 1});
          bi::fx_set_parameter({tint, "g_TintCol", colour});
    L(3); bi::fx_set_single_layer({tint, true});
    L(4); bi::layer_set_fx({"Tile_1", tint});
}

TXL_ROOM_CREATION(rm_scene1_b, 0) {
    L(1); StoreLayerIds(self, v::near, {"Tile_2", "Tile_1", "Back_4", "Back_3", "Back_2", "Back_1"});
}

TXL_ROOM_CREATION(rm_scene1_b, 1) {
    L(1); self[v::h] = Hours(18);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_scene1_b, 2) { L(1); self[v::l_img] = 10; }
