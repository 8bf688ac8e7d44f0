// The spiny egg: rises steeply and comes down slowly, spinning, and hatches into a spiny that goes
// out of view where its box, moved down to its bottom edge, meets the ground.
#include "Spinies_Shared.h"

using namespace walkers;

namespace {
constexpr int kEggSprite = 1358;
constexpr double kSteep = -2.2, kRisingPull = 0.3, kFallingPull = 0.15, kSpin = 10;
}  // namespace

TXL_EVENT(obj_spiny_thrown, Create_0) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_spiny_thrown, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity != 0) self.gravity = self.vspeed < kSteep ? kRisingPull : kFallingPull;
    L(3); if (bi::place_meeting({self.x, self.bbox_bottom, obj::obj_semisolid}).Truthy()) {
              scr::instance_create({self.x, self.y, obj::obj_spiny_alt});
              bi::instance_destroy();
    L(4); } else {
              self.sprite_index = kEggSprite;
              self.image_angle += kSpin;
          }
}

TXL_EVENT(obj_spiny_thrown, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1,
                               self.image_angle, kWhite, 1});
}
