// One after-image of the invincible player: its sprite and facing in the star colours, with a
// glow, fading out over 10 steps and gone at the 11th.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kTrailFade = 10, kTrailLife = 11, kTrailGlow = 0.65;
}  // namespace

TXL_EVENT(obj_invincibility_trail, Create_0) {
    L(1); self[v::xscale] = 1;
    L(2); self[v::hue] = 0;
    L(3); scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, kTrailFade, "image_alpha", 1, 0});
    L(4); self.alarm[0] = kTrailLife;
}

TXL_EVENT(obj_invincibility_trail, Alarm_0) { L(1); bi::instance_destroy(); }

// One made without a sprite has nothing to show.
TXL_EVENT(obj_invincibility_trail, Draw_0) {
    if (self.sprite_index < 0) return;
    L(1); scr::draw_invincibilty_ext({self[v::hue], self.sprite_index, self[v::xscale]});
    L(2); scr::draw_set_blend_mode(1);
    L(3); scr::draw_invincibilty_alpha_ext({self[v::hue], self.sprite_index, self[v::xscale], self.image_alpha * kTrailGlow});
    L(4); scr::draw_set_blend_mode(0);
}
