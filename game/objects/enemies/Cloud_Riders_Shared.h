// What the cloud riders share: the sweep across the middle of the view with its bob, the hold at
// 64 pixels past either edge, the waking when the view comes that near, the throw timer and pose,
// and the drawing of the cloud around the rider.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
constexpr int kRiderCloud = 645, kRiderCloudFront = 644, kCloudPuff = 643;
constexpr int kRiderTag = 655, kThrowSound = 61;
constexpr double kRiderBand = 64, kRiderTopSpeed = 2;
constexpr double kSweep = 0.0375, kGhostSweep = 0.0875;
constexpr double kBobRate = 0.04375, kBobHeight = 12;
constexpr int kThrowPose = 35, kFirstThrowMin = 100, kFirstThrowMax = 350, kNextThrowMin = 50, kNextThrowMax = 300;

// Create: a rider of `type` 0 killed by every attack, stompable, of the tongue's middle size.
inline void RiderEnemyFlags(txl::Instance self, int corpse, int sprite) {
    self[v::type] = 0;
    self[v::vulnerable] = 0;
    self[v::stomp] = 0;
    self[v::edible] = 2;
    self[v::deathsprite] = corpse;
    self[v::stompsprite] = corpse;
    self.sprite_index = sprite;
    self.image_speed = 0;
    self[v::enemyturn] = false;
}

// Create: still, heading left once awake, waiting, no throw yet.
inline void RiderAtRest(txl::Instance self) {
    self[v::cloud_index] = 0;
    self.hspeed = 0;
    self[v::dir] = 1;
    self[v::timer] = 0;
    self[v::activated] = false;
    self[v::canthrow] = false;
}

inline Value RiderViewX() { return scr::__view_get({0, txl::BuiltinGlobal(v::view_current)}); }
inline Value RiderViewW() { return scr::__view_get({2, txl::BuiltinGlobal(v::view_current)}); }

// Turns back once `range` past the view centre, faces the player, speeds up toward the side it
// heads for (never past 2 a step) and bobs 12 pixels each way about its start height.
inline void RiderSweep(txl::Instance self, const Value& range) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const Value centre = RiderViewX() + RiderViewW() / 2;
              if (self.x >= centre + range)
                  self[v::dir] = 1;
              else if (self.x <= centre - range)
                  self[v::dir] = -1;
              self[v::xscale] = self.x > txl::Of(obj::obj_playerparent).x ? -1 : 1;
          }
    L(2); const double push = self[v::type] == 1 ? kGhostSweep : kSweep;
    L(3); if (self[v::dir] == 1)
              self.hspeed -= push;
          else
              self.hspeed += push;
    L(4); if (self.hspeed >= kRiderTopSpeed) self.hspeed = kRiderTopSpeed;
          if (self.hspeed <= -kRiderTopSpeed) self.hspeed = -kRiderTopSpeed;
    L(5); self.y = self.ystart + bi::sin(self[v::timer] * kBobRate) * kBobHeight;
          self[v::timer] += 1;
}

// An awake rider never lags more than 64 pixels behind either edge of the view.
inline void RiderClamp(txl::Instance self) {
    L(1); const Value right = RiderViewX() + RiderViewW() + kRiderBand;
          if (self.x >= right) {
              if (self[v::activated] == true) self.x = right;
          } else if (self.x <= RiderViewX() - kRiderBand && self[v::activated] == true) {
              self.x = RiderViewX() - kRiderBand;
          }
}

// A waiting rider wakes the first step its x is strictly within 64 pixels outside the view.
inline bool RiderWakes(txl::Instance self) {
    return self.x < RiderViewX() + RiderViewW() + kRiderBand && self.x > RiderViewX() - kRiderBand &&
           self[v::activated] == false;
}

inline void RiderThrowTimer(txl::Instance self) {
    L(1); if (self[v::activated] == true && self[v::canthrow] == true) {
              self.alarm[0] = bi::irandom_range({kFirstThrowMin, kFirstThrowMax});
              self[v::canthrow] = 2;
          }
}

// Alarm 0, steps 1 and 2: the throwing frame for 35 steps.
inline void RiderThrowPose(txl::Instance self) {
    L(1); scr::audio_stop_play_sound({kThrowSound, 0, false});
    L(2); self.image_index = 1;
          self.alarm[1] = kThrowPose;
}

// The player's side decides the throw; level with it, right.
inline Value TowardPlayer(txl::Instance thrown) {
    return txl::Of(obj::obj_playerparent).x < thrown.x ? -1.5 : 1.5;
}

// Draw: the cloud behind, the rider, then (after what the rider adds) the cloud's front.
inline void RiderDrawBody(txl::Instance self) {
    L(1); bi::draw_sprite_ext({kRiderCloud, self[v::cloud_index], bi::round(self.x), bi::round(self.y) + 4, 1, 1, 0,
                               kWhite, 1});
    L(2); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}
inline void RiderDrawFront(txl::Instance self) {
    bi::draw_sprite_ext({kRiderCloudFront, self[v::type], bi::round(self.x), bi::round(self.y) + 10, 1, 1, 0, kWhite,
                         1});
}

// Destroy: a respawner at the start height, tagged with the kind to bring back.
inline void RiderRespawner(txl::Instance self, int tag) {
    const Value tick = scr::instance_create({0, self.ystart, obj::obj_enemy_tick});
    txl::Of(tick).sprite_index = tag;
}
}  // namespace enemies
