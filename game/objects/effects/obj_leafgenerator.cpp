// Falling leaves placed in a room: at random pauses one leaf from a random point of the strip the
// generator's sprite spans, just behind it; from graphics level 2 on, the timer running always.
#include "Effects_Shared.h"

namespace {
constexpr int kLeafLevel = 2;
}  // namespace

TXL_EVENT(obj_leafgenerator, Create_0) {
    L(1); self[v::minrange] = 25;
    L(2); self[v::maxrange] = 320;
    L(3); self.alarm[0] = 1;
}

TXL_EVENT(obj_leafgenerator, Alarm_0) {
    L(1); if (G[v::graphiclevel] >= kLeafLevel)
              bi::instance_create_depth({bi::random_range({self.x, self.x + txl::BuiltinGlobal(v::sprite_width)}), self.y,
                                         self.depth + bi::random_range({1, 4}), obj::obj_leaf_falling});
    L(2); self.alarm[0] = bi::random_range({self[v::minrange], self[v::maxrange]});
}
