// The ghost's after-image: its frame frozen, fading out over 20 steps.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kFade = 0.05;
}  // namespace

TXL_EVENT(obj_boo_trail, Create_0) { L(1); self.image_speed = 0; }

TXL_EVENT(obj_boo_trail, Step_0) {
    L(1); self.image_alpha -= kFade;
    L(2); if (self.image_alpha < kFade) bi::instance_destroy();
}

TXL_EVENT(obj_boo_trail, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y + 1, self.image_xscale, 1, 0, kWhite,
                               self.image_alpha});
}
