// Character 4's super fireball: a glide of 128 pixels the way the player faces, fast at first and
// slowing to a stop over 45 steps, through whatever terrain lies there, with a projectile strength
// of 1; it goes up in a silent puff 91 steps after it was made.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr int kLaunchSound = 7700;
constexpr int kGlide = 128, kGlideSteps = 45, kLifeSteps = 91;
}  // namespace

TXL_EVENT(obj_fireball_pavik_super, Create_0) {
    L(1); bi::event_inherited();
    L(2); PlayOnce(kLaunchSound);
    L(3); scr::TweenEasyMove({self.x, self.y, self.x + bi::sign(PlayerFacing()) * kGlide, self.y, 0, kGlideSteps,
                              G[v::EaseOutCubic]});
    L(4); self.alarm[1] = kLifeSteps;
    L(5); self.alarm[0] = 2;
    L(6); self.gravity = 0;
    L(7); self[v::strength] = 1;
}

TXL_EVENT(obj_fireball_pavik_super, Alarm_0) { PavikFireballPace(self); }

// Its time is up: a puff, without a sound.
TXL_EVENT(obj_fireball_pavik_super, Alarm_1) {
    L(1); Effect(self.x, self.y, kFirePuff);
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_fireball_pavik_super, Step_0) { PavikFireballStepEnd(self); }

TXL_EVENT(obj_fireball_pavik_super, Other_10) { Burst(self); }
