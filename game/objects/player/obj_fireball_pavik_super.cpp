// Character 4's super fireball: a glide of 128 pixels the way the player faces, fast at first and
// slowing to a stop over 45 steps, through whatever terrain lies there, with a projectile strength
// of 1; it goes up in a silent puff 91 steps after it was made.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr int kLaunchSound = 1027;
constexpr int kGlide = 128, kGlideSteps = 45, kLifeSteps = 91;
}  // namespace

TXL_EVENT(obj_fireball_pavik_super, Create_0) {
    L(1); bi::event_inherited();
    L(2); PlayOnce(kLaunchSound);
    L(3); self[v::facing] = bi::sign(PlayerFacing());
          scr::TweenEasyMove({self.x, self.y, self.x + self[v::facing] * kGlide, self.y, 0, kGlideSteps, G[v::EaseOutCubic]});
    L(4); self.alarm[1] = kLifeSteps;
    L(5); self.alarm[0] = 2;
    L(6); self.gravity = 0;
    L(7); self[v::strength] = 1;
}

// The tween moves it, not a speed: without one from its maker it faces the way it glides, rather
// than being flattened to no width (and no box) by a facing of 0.
TXL_EVENT(obj_fireball_pavik_super, Alarm_0) {
    L(1); PavikFireballPace(self);
    L(2); if (self.image_xscale == 0) self.image_xscale = self[v::facing];
}

// Its time is up: a puff, without a sound.
TXL_EVENT(obj_fireball_pavik_super, Alarm_1) {
    L(1); Effect(self.x, self.y, kFirePuff);
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_fireball_pavik_super, Step_0) { PavikFireballStepEnd(self); }

TXL_EVENT(obj_fireball_pavik_super, Other_10) { Burst(self); }
