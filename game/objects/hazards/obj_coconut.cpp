// A coconut: it falls through everything and leaves by the room's bottom; the player it lands on
// dies in any form, on the mount and invincible alike, and it falls on.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr double kGravity = 0.2;
}  // namespace

TXL_EVENT(obj_coconut, Create_0) { L(1); self.gravity = kGravity; }

TXL_EVENT(obj_coconut, Step_0) {
    L(1); if (self.y > RoomHeight()) bi::instance_destroy();
}

TXL_COLLISION(obj_coconut, obj_playerparent) {
    L(1); if (self.bbox_bottom >= other.bbox_top) KillPlayer(self, Value(other.id));
}
