// The loading rooms' controller: silence, no HUD, and the level time's start that the rooms
// after it keep; each room's loader then names where it goes.
#pragma once

#include "Names.h"
#include "Room_Code.h"

namespace rooms {
inline void LoadingRoomController(txl::Instance self) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_silence];
    L(3); self[v::leveltime] = 200;
    L(4); self[v::hud_disable] = true;
}
}  // namespace rooms
