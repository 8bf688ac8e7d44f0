// A bubble out of a blowing pipe (which sets it moving): friction stops it, and it goes when it
// stops or rises above the tide water.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_bubble_blown, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::choose({1, 2});
    L(3); self.friction = 0.2;
}

// Both tests are made, the second even when the first has destroyed the bubble.
TXL_EVENT(obj_bubble_blown, Step_0) {
    L(1); if (self.speed == 0) bi::instance_destroy();
    L(2); if (bi::instance_exists(obj::obj_water_tides).Truthy() && self.y < txl::Of(Value(obj::obj_water_tides)).bbox_top)
              bi::instance_destroy();
}
