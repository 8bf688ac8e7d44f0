// A spark of the charging glow: it drifts into the glow at 1 a step, shrinking and fading; gone
// when it gets there, fades out (20 steps at most) or loses its glow.
#include "Enemies_Shared.h"

namespace {
constexpr double kDrift = 1, kShrink = 0.05, kFade = 0.025;
constexpr int kAdditive = 1, kNormal = 0;
}  // namespace

TXL_EVENT(obj_zappaturtek_beameff, Create_0) {
    L(1); self[v::target] = enemies::kNoone;
          self[v::alpha] = 0.5;
          self[v::scale] = 1;
}

TXL_EVENT(obj_zappaturtek_beameff, Step_0) {
    L(1); if (!bi::instance_exists(self[v::target]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); const txl::Instance glow = txl::Of(self[v::target]);
          bi::move_towards_point({glow.x, glow.y, kDrift});
    L(3); if (self.x == glow.x && self.y == glow.y) bi::instance_destroy();
    L(4); self[v::scale] -= kShrink;
          self[v::alpha] -= kFade;
          if (self[v::alpha] < kFade) bi::instance_destroy();
}

TXL_EVENT(obj_zappaturtek_beameff, Draw_0) {
    L(1); scr::draw_set_blend_mode(kAdditive);
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale], self[v::scale], 0,
                               enemies::kWhite, self[v::alpha]});
    L(3); scr::draw_set_blend_mode(kNormal);
}
