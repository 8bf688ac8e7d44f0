// The tutorial's loading room: its controller, and the loader on to the first tutorial level.
#include "Loading_Rooms.h"

namespace {
constexpr int kTutorialMode = 3;
}  // namespace

TXL_ROOM_CREATION(rm_level_init_tut, 0) { rooms::LoadingRoomController(self); }

TXL_ROOM_CREATION(rm_level_init_tut, 1) { L(1); self[v::mode] = kTutorialMode; }
