// The missile blaster: it looks like the bullet blaster (whose drawing and distorted head it
// takes, but not its block, its wind-up or its listener) and fires a homing missile every 300
// steps, one at a time.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kShotSound = 85, kPuffSprite = 1313, kDistortionShader = 25;
constexpr double kRate = 300, kPush = 8, kRecoilSteps = 15;
}  // namespace

TXL_EVENT(obj_blaster_missile, Create_0) {
    L(1); self[v::mybullet] = enemies::kNoone;
    L(2); self.alarm[0] = 90;
    L(3); self[v::push] = 0;
    L(4); self[v::surf] = -1;
          self[v::surface_distort] = -1;
    L(5); self[v::distortion_stage] = bi::shader_get_sampler_index({kDistortionShader, "distortion_texture_page"});
}

// A 16-pixel line beside the head must be clear on the player's side. Only a shot to the right
// ever recoiled; the head now kicks back whichever way it fires, as the bullet blaster's does.
TXL_EVENT(obj_blaster_missile, Alarm_0) {
    L(1); const Aim aim = ClearShot(self, obj::obj_playerparent, self[v::mybullet] != enemies::kNoone,
                                    [&](const Value& column) {
                                        L(2); return bi::collision_line(
                                                         {column, self.y, column, self.y + 15, obj::obj_solid, 0, 0})
                                            .Truthy();
                                    });
          if (!Shoots(aim)) return;
    const double way = Way(aim);
          scr::TweenFire({self, G[v::EaseOutCirc], 0, 0, 0, kRecoilSteps, "push", way * kPush, 0});
    L(3); scr::audio_stop_play_sound({kShotSound, 0, false});
    L(4); self[v::mybullet] = scr::instance_create({self.x + 8, self.y, obj::obj_missilebill});
          TXL_WITH(self[v::mybullet]) {
              self.hspeed = way * 2;
              const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
          }
    L(5); self.alarm[0] = kRate;
}

TXL_EVENT(obj_blaster_missile, Step_0) { L(1); WatchProjectile(self); }
