// A flame of the sumo thrower's bolt: climbs out of the ground it was set in, hurts the player and
// burns for one run of its animation.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kAnimation = 0.25, kProbeX = 8;
}  // namespace

TXL_EVENT(obj_sumobro_flame, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = kAnimation;
    L(3); while (bi::position_meeting({self.x + kProbeX, self.bbox_bottom, obj::obj_solid}).Truthy()) self.y -= 1;
}

TXL_COLLISION(obj_sumobro_flame, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_sumobro_flame, Other_7) {
    L(1); bi::instance_destroy();
}
