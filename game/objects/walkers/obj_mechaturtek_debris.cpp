// One piece of a burst wind-up walker: it falls through everything, spinning the way it flies,
// at most 4 pixels a step, and goes once it is more than 16 pixels past the view's left, right or
// bottom edge (above the view it comes down again).
#include "Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kGravity = 0.15, kFastest = 4, kSpin = 10;
constexpr int kMargin = 16;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3, kView = 0;
}  // namespace

TXL_EVENT(obj_mechaturtek_debris, Create_0) {
    L(1); self.gravity = kGravity;
    L(2); self[v::angle] = 0;
}

TXL_EVENT(obj_mechaturtek_debris, Step_0) {
    L(1); if (self.vspeed > kFastest) {
              self.vspeed = kFastest;
              self.gravity = 0;
          }
    L(2); self[v::angle] -= bi::sign(self.hspeed) * kSpin;
    L(3); const Value left = scr::__view_get({kViewX, kView});
          if (self.x < left - kMargin) {
              bi::instance_destroy();
          } else if (self.x > left + scr::__view_get({kViewW, kView}) + kMargin) {
              bi::instance_destroy();
          } else if (self.y > scr::__view_get({kViewY, kView}) + scr::__view_get({kViewH, kView}) + kMargin) {
              bi::instance_destroy();
          }
}

// Unlike the walkers, no pixel's drop; mirrored by the way it flies.
TXL_EVENT(obj_mechaturtek_debris, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), bi::sign(self.hspeed), 1,
                               self[v::angle], walkers::kWhite, 1});
}
