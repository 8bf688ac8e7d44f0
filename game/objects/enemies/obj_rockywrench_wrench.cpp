// The mole's wrench: a slow floating arc through floors and walls, hurting the player on every step
// of contact, gone once it leaves the view.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kAnimation = 0.2, kGravity = 0.02, kViewMargin = 16;
}  // namespace

TXL_EVENT(obj_rockywrench_wrench, Create_0) {
    L(1); self.image_speed = kAnimation;
}

TXL_EVENT(obj_rockywrench_wrench, Step_0) {
    L(1); self.gravity = kGravity;
    L(2); if (scr::outside_view({kViewMargin}).Truthy()) bi::instance_destroy();
}

TXL_COLLISION(obj_rockywrench_wrench, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_rockywrench_wrench, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), 1, 1,
                               self.image_angle, kWhite, 1});
}
