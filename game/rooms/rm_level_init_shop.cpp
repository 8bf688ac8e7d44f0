// The shop's loading room: its controller, and the loader on to the shop.
#include "Loading_Rooms.h"

namespace {
constexpr int kShopMode = 2;
}  // namespace

TXL_ROOM_CREATION(rm_level_init_shop, 0) { rooms::LoadingRoomController(self); }

TXL_ROOM_CREATION(rm_level_init_shop, 1) { L(1); self[v::mode] = kShopMode; }
