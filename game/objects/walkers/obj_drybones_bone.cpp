// The thrown bone: flies level through walls and ground until it is well out of view, hurting the
// player on every step of contact.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_drybones_bone, Create_0) { L(1); self.image_speed = 0.2; }

TXL_EVENT(obj_drybones_bone, Step_0) {
    L(1); if (scr::outside_view({32}).Truthy()) bi::instance_destroy();
}

TXL_COLLISION(obj_drybones_bone, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_drybones_bone, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self.image_xscale, 1, 0,
                               kWhite, 1});
}
