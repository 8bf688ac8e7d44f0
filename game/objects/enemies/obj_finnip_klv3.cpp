// The chasing fish: it swims after the player at its own height up to 2.5 pixels a step, leaps at
// a player within 32 pixels sideways, splashes down on the surface and rests 24 steps. Destroyed,
// it comes back 600 steps later beyond the right edge of the view at its starting height.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr double kStart = 2, kReach = 32, kLeap = -6, kGravity = 0.2, kLeapDrift = 1.25, kBurst = 2.5;
constexpr double kChaseAccel = 0.1, kTopSpeed = 2.5;
constexpr int kRest = 24;
// The phase lives in v::jumping and goes round one way: Step turns chasing into leaping and
// leaping into resting, and only alarm 1 turns resting back into chasing.
enum Phase { kChasing = 0, kLeaping = 1, kResting = 2 };
}  // namespace

TXL_EVENT(obj_finnip_klv3, Create_0) { L(1); LeaperFlags(self); }

TXL_EVENT(obj_finnip_klv3, Destroy_0) { L(1); LeaveRespawner(self, kSwimSprite); }

TXL_EVENT(obj_finnip_klv3, Alarm_1) { L(1); self[v::jumping] = kChasing; }

TXL_EVENT(obj_finnip_klv3, Alarm_10) { L(1); StartSpeed(self, kStart); }

TXL_EVENT(obj_finnip_klv3, Step_0) {
    L(1); CapFall(self);
    const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
    L(2); if (player && self[v::jumping] == kChasing) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              // Both bounds are strict: a fish at x 100 leaps for a player at 69 or 131, not at 68
              // or 132.
              if (px > self.x - kReach && px < self.x + kReach) {
                  self[v::jumping] = kLeaping;
                  self.vspeed = kLeap;
                  self.gravity = kGravity;
                  self.image_angle = (30 - self[v::angle]) * bi::sign(self[v::xscale]);
                  Splash(self, self.y - 16, kLeapSplash);
                  // The leap goes the way the fish faces, which need not be towards the player.
                  // With the phase already changed, the chase code below leaves this speed alone.
                  self.hspeed = bi::sign(self[v::xscale]) * kLeapDrift;
              }
          } else if (MeetsSurface(self) && self[v::jumping] == kLeaping) {
              self.y = SurfaceLine(self);
              self.vspeed = 0;
              self.gravity = 0;
              self[v::jumping] = kResting;
              self.alarm[1] = kRest;
              self[v::angle] = 0;
              Splash(self, txl::Of(self[v::water]).y - 16, kLandSplash);
              // Chase steering is off while resting, so the fish glides on at this speed, about 60
              // pixels over the 24 steps.
              self.hspeed = bi::sign(self[v::xscale]) * kBurst;
          }
    L(3); if (self[v::jumping] == kChasing) {
              // With no player it steers left. Speed changes by 0.1 a step, so a fish swimming
              // right at 2.5 that finds the player behind it takes 25 steps to stop and 25 more to
              // reach full speed leftward.
              if (!player || txl::Of(obj::obj_playerparent).x < self.x) {
                  self.hspeed = self.hspeed - kChaseAccel;
                  if (self.hspeed < -kTopSpeed) self.hspeed = -kTopSpeed;
              } else if (txl::Of(obj::obj_playerparent).x > self.x) {
                  self.hspeed = self.hspeed + kChaseAccel;
                  if (self.hspeed > kTopSpeed) self.hspeed = kTopSpeed;
              }
              self.image_angle = 0;
          }
    L(4); FaceBySpeed(self);
    L(5); Tilt(self, self[v::jumping] == kLeaping);
}

TXL_EVENT(obj_finnip_klv3, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_finnip_klv3, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y + 1, self[v::xscale], 1, self.image_angle, kWhite, 1});
}
