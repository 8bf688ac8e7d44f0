// A bubble of the spike-ball plant's breath: it rises from the plant's mouth, swaying wider as it
// goes, and vanishes 16 pixels below the ball; it goes with its plant or its ball.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr double kSway = 0.5, kWiden = 0.1, kWidest = 6, kBelowBall = 16;
}  // namespace

TXL_EVENT(obj_puffspit_bubble, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 1;
          self[v::parent] = kNoone;
          self[v::ang] = 0;
          self[v::inc] = 0;
          self[v::rise] = 0;
          self[v::a] = bi::random_range({0.5, 4});
}

TXL_EVENT(obj_puffspit_bubble, Step_0) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); self[v::ang] += kSway;
          self[v::inc] += kWiden;
          self[v::rise] -= self[v::a];
          self[v::inc] = bi::clamp({self[v::inc], 0, kWidest});
          const txl::Instance plant = txl::Of(self[v::parent]);
    L(3); self.y = plant.y + self[v::rise];
    L(4); self.x = plant.x + bi::cos(self[v::ang]) * self[v::inc];
    L(5); const Value ball = plant[v::myball];
          if (!bi::instance_exists(ball).Truthy() || self.y < txl::Of(ball).y + kBelowBall) bi::instance_destroy();
}
