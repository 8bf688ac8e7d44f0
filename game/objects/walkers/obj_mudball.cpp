// The mud ball a digging footballer sends off: it bounces along without pause at the speed it was
// given, is not turned by other enemies, and goes once it is well out of sight.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kBounce = -2, kBounceInWater = -1;
constexpr double kOutOfSight = 16;
}  // namespace

// Its alarm 10 is off, so a ball at rest is never sent toward the player.
TXL_EVENT(obj_mudball, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 1;
          self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
          self[v::enemyturn] = false;
          self.image_speed = 0.2;
          self.alarm[10] = -1;
}

// Off the ground again in the step it lands.
TXL_EVENT(obj_mudball, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0) {
              self.y -= 1;
              self.vspeed = Value(self[v::swimming]).Truthy() ? kBounceInWater : kBounce;
          }
    L(3); if (scr::outside_view({kOutOfSight}).Truthy()) bi::instance_destroy();
}

TXL_EVENT(obj_mudball, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_mudball, Draw_0) { CommonDraw(self); }
