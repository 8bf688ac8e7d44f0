// The blaster mech: the wind-up walker's walk toward the player, turning back at ledges too; every
// 180 steps it stops, charges up and fires a homing bullet the way it faces, then winds down and
// walks on. Stomped it becomes a stunned mech that wakes as a new one; killed, five pieces.
#include "Mechs_Shared.h"

using namespace mechs;

namespace {
constexpr Look kLook{.walk = 208, .attack = 204, .stunned = 206, .waking = 207, .wreck = 205, .chargeSound = 14};
constexpr int kShotSound = 13, kPuffSprite = 1313;
constexpr int kAimFor = 30, kHoldAfterShot = 30;
constexpr int kGroundWalk = 6;
constexpr double kBulletSpeed = 1;
constexpr int kShotsPassOff = 1, kStompable = 0, kTongueTooBig = 2;
}  // namespace

TXL_EVENT(obj_blastaturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = kShotsPassOff;
          self[v::stomp] = kStompable;
          self[v::edible] = kTongueTooBig;
          self.image_speed = kWalkAnimation;
    L(3); self.alarm[10] = kStartWalking;
}

TXL_EVENT(obj_blastaturtek, Alarm_1) { Stop(self, kLook); }

TXL_EVENT(obj_blastaturtek, Alarm_2) { Charge(self, kLook); }

// The shot the way it faces, from 8 in front of it and 8 below, with a puff where the bullet
// starts; nothing about the player is asked. The cool-down starts 30 steps on.
TXL_EVENT(obj_blastaturtek, Alarm_3) {
    L(1); if (self[v::xscale] != 0) {
              scr::audio_stop_play_sound({kShotSound, 0, false});
              self[v::mybullet] = scr::instance_create({MuzzleX(self), MuzzleY(self), obj::obj_blastaturtek_bullet});
              TXL_WITH(self[v::mybullet]) {
                  self.hspeed = bi::sign(other[v::xscale]) * kBulletSpeed;
                  const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
                  txl::Of(puff).sprite_index = kPuffSprite;
              }
          }
    L(2); self.alarm[4] = kHoldAfterShot;
}

TXL_EVENT(obj_blastaturtek, Alarm_4) { WindDown(self, 4); }

TXL_EVENT(obj_blastaturtek, Alarm_10) { StartWalking(self, kLook); }

// The walker's step, then the turn at ledges.
TXL_EVENT(obj_blastaturtek, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kGroundWalk);
}

// Animation end: charged up, it aims for 30 steps.
TXL_EVENT(obj_blastaturtek, Other_7) { ChargedUp(self, kLook, kAimFor); }

TXL_EVENT(obj_blastaturtek, Other_10) { Killed(self, kLook); }

TXL_EVENT(obj_blastaturtek, Other_11) { Stomped(self, kLook, obj::obj_blastaturtek); }
