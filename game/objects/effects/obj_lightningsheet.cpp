// One lightning flash: the thunder, the flash sheet played once over the view with additive
// blending, stretched half as wide again; it lies behind everything, so it lights the sky only.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kThunder = 81;
constexpr double kFlashSpeed = 0.15, kStretch = 1.5;
}  // namespace

TXL_EVENT(obj_lightningsheet, Create_0) {
    L(1); scr::audio_stop_play_sound({kThunder, 0, false});
    L(2); self.image_speed = kFlashSpeed;
    L(3); if (bi::choose({0, 1}) == 1)
              self.image_index = 0;
          else
              self.image_index = 2;
}

TXL_EVENT(obj_lightningsheet, Other_7) { L(1); bi::instance_destroy(); }

// Pinned to the view's corner, so the flash follows the camera.
TXL_EVENT(obj_lightningsheet, Draw_0) {
    L(1); scr::draw_set_blend_mode(kAdditive);
    L(2); bi::draw_sprite_ext({self.sprite_index, self.image_index, CurrentView(kViewX), CurrentView(kViewY), kStretch, 1,
                               0, kWhite, 1});
    L(3); scr::draw_set_blend_mode(kNormal);
}
