// What the story-scene rooms' entries share: a passer-by sent left at a speed of its own.
#pragma once

#include "Names.h"
#include "Room_Code.h"

namespace rooms {

inline void WalkLeft(txl::Instance self) { self.hspeed = bi::random_range({-0.75, -0.25}); }

}  // namespace rooms

// Entry n of the room is a passer-by walking left.
#define SCENE_CROWD_ENTRY(room, n) \
    TXL_ROOM_CREATION(room, n) { L(1); rooms::WalkLeft(self); }
