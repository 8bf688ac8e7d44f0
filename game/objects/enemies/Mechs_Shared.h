// What the two attacking mechs share: the walker cycle (walk toward the player for 180 steps, stop
// on the ground, charge up, attack, wind the animation back, walk again), the stunned form a stomp
// leaves and the five pieces a kill leaves. Each mech gives its own pictures and sounds.
#pragma once

#include "Enemies_Shared.h"
#include "../walkers/Windup_Shared.h"

namespace mechs {
constexpr double kWalk = 0.5;
constexpr int kStartWalking = 2, kWalkFor = 180, kLookEvery = 60, kStandFor = 30;
constexpr int kLastAttackFrame = 7, kFrameEvery = 4;
constexpr double kWalkAnimation = 0.3, kChargeAnimation = 0.2;
// The muzzle: this far in front of the origin and below it.
constexpr double kMuzzleAhead = 8, kMuzzleDrop = 8;

struct Look {
    int walk, attack, stunned, waking, wreck;
    int chargeSound;
};

// Alarm 10: a standing mech sets off toward the player (right when level, left with none); one
// still moving keeps its way. The walk lasts 180 steps, with a look every 60.
inline void StartWalking(txl::Instance self, const Look& look) {
    L(1); if (self.hspeed == 0) self.hspeed = walkers::PlayerRightOf(self) ? kWalk : -kWalk;
    L(2); self.alarm[1] = kWalkFor;
          self.alarm[11] = kLookEvery;
          self.image_speed = kWalkAnimation;
          self.sprite_index = look.walk;
}

// Alarm 1: only on the ground (in the air it asks again next step): the attack's first frame,
// standing, for 30 steps.
inline void Stop(txl::Instance self, const Look& look) {
    L(1); if (self.gravity != 0) {
              self.alarm[1] = 1;
              return;
          }
          self.sprite_index = look.attack;
          self.image_speed = 0;
          self.image_index = 0;
          self.hspeed = 0;
          self.alarm[2] = kStandFor;
}

// Alarm 2: the charge-up animation and its sound.
inline void Charge(txl::Instance self, const Look& look) {
    L(1); self.image_speed = kChargeAnimation;
          scr::audio_stop_play_sound({look.chargeSound, 0, false});
}

// Animation end: of the charge-up only (the walk ends a loop too), held on its last frame; the
// attack `after` steps on.
inline void ChargedUp(txl::Instance self, const Look& look, int after) {
    L(1); if (self.sprite_index != look.attack) return;
          self.image_speed = 0;
          self.image_index = kLastAttackFrame;
          self.alarm[3] = after;
}

// The cool-down on alarm `alarm`: a frame back every 4 steps, and from frame 0 the next walk.
inline void WindDown(txl::Instance self, int alarm) {
    L(1); if (self.image_index > 0) {
              self.image_index = self.image_index - 1;
              self.alarm[alarm] = kFrameEvery;
          } else {
              self.alarm[10] = kStartWalking;
          }
}

// User event 1: the carried form of its look where it stood, facing its way, that wakes as a new
// mech of its kind; the mech goes.
inline void Stomped(txl::Instance self, const Look& look, int32_t kind) {
    L(1); const Value held = scr::instance_create({self.x, self.y, obj::obj_mechaturtek_held});
          TXL_WITH(held) {
              self.sprite_index = look.stunned;
              self[v::deathsprite] = look.wreck;
              self[v::stun1] = look.stunned;
              self[v::stun2] = look.waking;
              self[v::returnobj] = kind;
              self[v::dir] = other[v::xscale];
          }
    L(2); bi::instance_destroy();
}

// User event 0: five pieces of its wreck, frames 0 to 4; no corpse, no score.
inline void Killed(txl::Instance self, const Look& look) {
    const Value wreck = look.wreck;
    windup::BurstIntoPieces(self, &wreck);
}

// The muzzle, on the side it faces.
inline Value MuzzleX(txl::Instance self) { return self.x + bi::sign(self[v::xscale]) * kMuzzleAhead; }
inline Value MuzzleY(txl::Instance self) { return self.y + kMuzzleDrop; }
}  // namespace mechs
