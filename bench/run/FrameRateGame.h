// The frame-rate benchmark's game: one object of bouncing balls, written through the façade.
#pragma once

#include "Facade.h"

TXL_DEFINE_VARIABLE(vx)
TXL_DEFINE_VARIABLE(vy)
TXL_DEFINE_VARIABLE(overlaps)
TXL_DEFINE_BUILTIN(instance_place_list)

namespace framerate {

constexpr int32_t kObjBall = 0;
constexpr int32_t kRoomWidth = 1280, kRoomHeight = 720;
constexpr int32_t kBallSize = 16;  // the ball sprite's box
constexpr int32_t kHitList = 1;    // the list the overlaps are counted into

// Overlaps counted by all balls since the counter was last cleared.
int64_t& OverlapsCounted();

}  // namespace framerate
