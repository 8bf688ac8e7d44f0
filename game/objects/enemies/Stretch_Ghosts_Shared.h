// What the stretching ghost and its ceiling twin share: the turn where the ground (or ceiling)
// ahead runs out, and the puff they vanish in.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
// How far ahead each way the ghost looks for ground.
constexpr double kStretchAheadRight = 11, kStretchAheadLeft = 12;
// Its puff of smoke, this far below (the ceiling ghost: above) its origin.
constexpr double kStretchPuff = 3;

// Facing follows the glide; the ledge test comes after it, so a turn shows one step later.
// `near` and `far` are the rows the look-ahead line runs between, `ground` what it looks for.
inline void StretchGlide(txl::Instance self, const Value& near, const Value& far, int32_t ground) {
    L(1); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
    L(2); auto none = [&](double ahead) {
              const Value at = self.x + ahead;
              return !bi::collision_line({at, near, at, far, ground, false, false}).Truthy();
          };
          if (self.hspeed > 0 && none(kStretchAheadRight)) self.hspeed = -self.hspeed;
          else if (self.hspeed < 0 && none(-kStretchAheadLeft)) self.hspeed = -self.hspeed;
}

// Killed: a puff of smoke, no corpse.
inline void StretchPuff(txl::Instance self, double dy) {
    L(1); scr::instance_create({self.x, self.y + dy, obj::obj_smoke});
          bi::instance_destroy();
}
}  // namespace enemies
