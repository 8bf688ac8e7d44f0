// The bouncing footballer: unhurt, it hops in place every 90 steps, crouches shaking for 60 steps
// when a player comes within 64 pixels of its sides and then leaps at the player. Its first stun
// makes it a charging footballer; projectile hits never end the bouncing.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kLeapSound = 128;
constexpr int kStanding = 0, kCrouchingFrame = 1, kLeapingFrame = 2;
constexpr int kHopping = 0, kCrouching = 1, kLeaping = 2, kResting = 3;
constexpr int kHopEvery = 90, kRestFor = 30, kFirstHopAfterRest = 15, kCrouchFor = 60;
constexpr double kNear = 64, kHop = -2, kLeap = -6, kLeapSpeed = 2.1;

bool PlayerExists() { return bi::instance_exists(obj::obj_playerparent).Truthy(); }
}  // namespace

TXL_EVENT(obj_bouncinchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self[v::offset] = 0;
          self[v::jumping] = kHopping;
          self.image_speed = 0;
}

// Small hops while it hops, the end of the rest after a leap; hurt, the parent's footsteps.
TXL_EVENT(obj_bouncinchuck, Alarm_0) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); if (self[v::jumping] == kHopping) {
              if (self.gravity == 0) {
                  self.vspeed = kHop;
                  self.y -= 1;
              }
              self.alarm[0] = kHopEvery;
          } else if (self[v::jumping] == kResting) {
    L(3);     self[v::jumping] = kHopping;
              self.alarm[0] = kFirstHopAfterRest;
          }
}

// The shake: once started it comes every step for good, shifting the sprite only while crouching.
TXL_EVENT(obj_bouncinchuck, Alarm_1) {
    L(1); self.alarm[1] = 1;
    L(2); if (self[v::jumping] == kCrouching) self[v::offset] = !Value(self[v::offset]).Truthy();
}

// The leap: right at a player level with it or right of it, left of one left of it or with none.
TXL_EVENT(obj_bouncinchuck, Alarm_2) {
    L(1); scr::audio_stop_play_sound({kLeapSound, 0, false});
    L(2); self.vspeed = kLeap;
          self.y -= 1;
          self[v::offset] = 0;
          self[v::jumping] = kLeaping;
          self.image_index = kLeapingFrame;
    L(3); self.hspeed = PlayerExists() && txl::Of(obj::obj_playerparent).x >= self.x ? kLeapSpeed : -kLeapSpeed;
}

TXL_EVENT(obj_bouncinchuck, Step_0) {
    L(1); self[v::xx] = bi::abs(self.hspeed);
    L(2); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(3); bi::event_user(kVerticalMove);
          bi::event_user(kFacing);
    // Standing: a player near its sides, at any height, starts the crouch; a leap ends in a rest.
    L(4); if (self.gravity == 0) {
              if (self[v::jumping] == kHopping) {
                  if (PlayerExists()) {
                      const Value px = txl::Of(obj::obj_playerparent).x;
                      if (px > self.bbox_left - kNear && px < self.bbox_right + kNear) {
                          self.image_index = kCrouchingFrame;
                          self[v::jumping] = kCrouching;
                          self.alarm[1] = 1;
                          self.alarm[2] = kCrouchFor;
                      }
                  }
              } else if (self[v::jumping] == kLeaping) {
                  self[v::jumping] = kResting;
                  self.hspeed = 0;
                  self.alarm[0] = kRestFor;
                  if (self.image_index != kStanding) self.image_index = kStanding;
              }
          }
    L(5); WallStop(self);
}

// Stomped: the parent's stun or squash, and a leap still to come is called off.
TXL_EVENT(obj_bouncinchuck, Other_11) {
    L(1); bi::event_inherited();
    L(2); self.alarm[2] = -1;
          self.alarm[3] = -1;
          self.alarm[4] = -1;
}

// As the parent draws it, shifted right by the shake.
TXL_EVENT(obj_bouncinchuck, Draw_0) { L(1); FootballerDraw(self, self[v::offset]); }
