// The hotel's loading room: its controller, and the loader on to the hotel's lobby.
#include "Loading_Rooms.h"

namespace {
constexpr int kHotelMode = 4;
}  // namespace

TXL_ROOM_CREATION(rm_level_init_hotel, 0) { rooms::LoadingRoomController(self); }

TXL_ROOM_CREATION(rm_level_init_hotel, 1) { L(1); self[v::mode] = kHotelMode; }
