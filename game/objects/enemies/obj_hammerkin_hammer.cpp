// The thrown hammer: up and over in a spinning arc through floors and walls, hurting the player on
// every step of contact, gone only once wholly below the room.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kFallHold = 4;
}  // namespace

TXL_EVENT(obj_hammerkin_hammer, Create_0) {
    L(1); self.image_speed = 0.3;
          self.vspeed = -4;
          self.gravity = 0.125;
}

TXL_EVENT(obj_hammerkin_hammer, Step_0) {
    L(1); if (self.vspeed > kFallHold) {
              self.vspeed = kFallHold;
              self.gravity = 0;
          }
    L(2); if (self.bbox_top > txl::BuiltinGlobal(v::room_height)) bi::instance_destroy();
}

TXL_COLLISION(obj_hammerkin_hammer, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_hammerkin_hammer, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self.image_xscale, 1, 0,
                               kWhite, 1});
}
