// A flame the fire snake leaves at each take-off: steady for 120 steps, blinking for 120 more,
// then gone; it hurts the player on every step of contact, seen or not.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kBlinkFrom = 120, kGoneAt = 240;
}  // namespace

TXL_EVENT(obj_firesnake_trail, Create_0) {
    L(1); self.image_speed = 0.3;
    L(2); self.alarm[0] = kBlinkFrom;
    L(3); self.alarm[1] = kGoneAt;
}

TXL_EVENT(obj_firesnake_trail, Alarm_0) {
    L(1); self.alarm[0] = 1;
    L(2); self.image_alpha = !Value(self.image_alpha).Truthy();
}

TXL_EVENT(obj_firesnake_trail, Alarm_1) { L(1); bi::instance_destroy(); }

TXL_COLLISION(obj_firesnake_trail, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}
