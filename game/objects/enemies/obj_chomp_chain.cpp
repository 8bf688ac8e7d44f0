// A chain link: it falls at most 4 pixels a step and lands on ground below where it started; the
// post does the rest.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kFallHold = 4, kFoot = 4;
}  // namespace

TXL_EVENT(obj_chomp_chain, Step_0) {
    L(1); if (self.vspeed > kFallHold) {
              self.vspeed = kFallHold;
              self.gravity = 0;
          }
}

// It stands where the platform's top was at the start of the step.
TXL_COLLISION(obj_chomp_chain, obj_semisolid) {
    L(1); if (other.y < self.ystart) return;
    L(2); if (self.y < other.y + 1 && self.vspeed > 0) {
              self.y = other.yprevious - kFoot;
              self.vspeed = 0;
              self.gravity = 0;
          }
}
