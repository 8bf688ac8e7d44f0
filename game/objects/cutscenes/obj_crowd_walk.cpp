// A passer-by in the street of the scene rooms: half seen through, stepping as fast as it walks,
// and back in at the other side when it leaves the room.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kStreetRoom = 22;
}  // namespace

TXL_EVENT(obj_crowd_walk, Create_0) {
    L(1); self.hspeed = bi::random_range({0.25, 0.75});
    L(2); self.image_alpha = 0.75;
}

// Only the scene-2 street sorts the crowd by height, lower in front.
TXL_EVENT(obj_crowd_walk, Step_0) {
    L(1); self.image_speed = bi::abs(self.hspeed);
    L(2); self.image_xscale = bi::sign(self.hspeed);
    L(3); if (txl::BuiltinGlobal(v::room) == kStreetRoom) self.depth = txl::BuiltinGlobal(v::room_height) - 2 - self.y;
}

TXL_EVENT(obj_crowd_walk, Other_0) { L(1); bi::move_wrap({true, true, 1}); }
