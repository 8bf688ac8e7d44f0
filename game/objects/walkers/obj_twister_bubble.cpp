// A twister's bubble: rises from it in a widening spiral and is gone 96 pixels above it, or with it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kTurn = 0.5, kWiden = 0.25, kWidest = 24, kHighest = 96;
}  // namespace

TXL_EVENT(obj_twister_bubble, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 1;
          self[v::parent] = kNoone;
          self[v::ang] = 0;
          self[v::inc] = 0;
          self[v::rise] = 0;
          self[v::a] = bi::choose({1, 1.5});
}

TXL_EVENT(obj_twister_bubble, Step_0) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) {
              bi::instance_destroy();
              return;
          }
          txl::Instance twister = txl::Of(self[v::parent]);
    L(2); self[v::ang] += kTurn;
    L(3); self[v::inc] += kWiden;
    L(4); self[v::rise] -= self[v::a];
    L(5); self[v::inc] = bi::clamp({self[v::inc], 0, kWidest});
    L(6); self.y = twister.y + self[v::rise];
    L(7); self.x = twister.x + bi::cos(self[v::ang]) * self[v::inc];
    L(8); if (self.y < twister.y - kHighest) bi::instance_destroy();
}
