// The title room: its width becomes the view's from its next build, the title centred, the cloud
// layers drifting apart; its colour grade and its cloud field.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

namespace {
constexpr int kTitleSprite = 616;
}  // namespace

TXL_ROOM_CODE(rm_title) {
    L(1); bi::room_set_width({txl::BuiltinGlobal(v::room), G[v::gw]});
    L(2); bi::layer_x({bi::layer_get_id("Title"), G[v::gw] / 2 - bi::sprite_get_width(Sprite(kTitleSprite)) / 2});
    L(3); bi::layer_hspeed({bi::layer_get_id("Clouds_L"), -0.2});
    L(4); bi::layer_hspeed({bi::layer_get_id("Clouds_R"), 0.2});
    L(5); bi::layer_hspeed({bi::layer_get_id("Clouds_S"), -0.2});
    L(6); bi::layer_hspeed({bi::layer_get_id("Clouds_M"), 0.2});
}

TXL_ROOM_CREATION(rm_title, 0) {
    L(1); self[v::h] = Hours(20);
    L(2); self[v::draw] = true;
}

// 2 is neither true nor false: the cloud field's third floor mode.
TXL_ROOM_CREATION(rm_title, 1) { L(1); self[v::floor_enable] = 2; }
