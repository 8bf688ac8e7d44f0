// The side crushers' one body, told for either slam side: they rest beside a corridor, slam into
// the wall on their side when a player comes level, stop, wait and creep back home.
#pragma once

#include "Crushers_Shared.h"

namespace enemies {
// The twins differ only by side: -1 slams left, 1 right.
struct SlamSide {
    int dir;
    Value Lead(txl::Instance self) const { return dir < 0 ? Value(self.bbox_left) : Value(self.bbox_right); }
};
inline constexpr SlamSide kSlamLeft{-1}, kSlamRight{1};

// How far ahead a level player sets it off; the band beyond that alerts it.
constexpr double kSlamReach = 128, kSlamAlert = 192;
constexpr double kSlamPull = 0.15, kSlamCap = 4, kSlamBack = 1;
// Where it stands after a stop, from the obstacle's near edge (its mask is 24 wide about x).
constexpr double kSnapLeft = 13, kSnapRight = 12;

inline void SideCrusherCreate(txl::Instance self, SlamSide side) {
    L(1); bi::event_inherited();
    L(2); CrusherFlags(self);
          self.gravity_direction = side.dir < 0 ? 180 : 0;
          self[v::ready] = kCrusherWaiting;
}

// The crusher stops, at a wall with two puffs at its leading edge's corners, stands beside the
// obstacle's near edge and waits 60 steps.
inline void SideCrusherStop(txl::Instance self, SlamSide side, const Value& obstacle, bool puffs) {
    self[v::ready] = kCrusherStopped;
    self.hspeed = 0;
    self.gravity = 0;
    if (puffs) {
        CrusherPuff(side.Lead(self), self.bbox_top);
        CrusherPuff(side.Lead(self), self.bbox_bottom);
    }
    txl::Instance o = txl::Of(obstacle);
    self.x = side.dir < 0 ? o.bbox_right + kSnapLeft : o.bbox_left - kSnapRight;
    self.alarm[0] = kCrusherSitSteps;
}

inline void SideCrusherStep(txl::Instance self, SlamSide side) {
    const Value lead = side.Lead(self);
    L(1); if (self[v::ready] == kCrusherWaiting) {
              const Value far = lead + side.dir * kSlamReach;
              if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                  bi::collision_rectangle({side.dir < 0 ? far : lead, self.bbox_top, side.dir < 0 ? lead : far,
                                           self.bbox_bottom, obj::obj_playerparent, false, false}) != kNoone) {
                  self.gravity = kSlamPull;
                  self[v::ready] = kCrusherMoving;
              }
    L(2); } else if (self[v::ready] == kCrusherMoving) {
              // The strip as wide as this step's speed ahead, less the top 4 rows and the bottom one,
              // so that the floor and ceiling it touches do not stop it.
              const Value ahead = lead + self.hspeed;
              auto strip = [&](const Value& what) {
                  return bi::collision_rectangle({side.dir < 0 ? ahead : lead, self.bbox_top + 4,
                                                  side.dir < 0 ? lead : ahead, self.bbox_bottom - 1, what, false,
                                                  false});
              };
              self[v::mysolid] = strip(obj::obj_solid);
              self[v::mylimit] = strip(obj::obj_endmarker);
              if (self[v::mysolid] != kNoone) {
                  scr::audio_stop_play_sound({kCrusherThudSound, 0, false});
                  scr::init_shake(25);
                  SideCrusherStop(self, side, self[v::mysolid], true);
              } else if (self[v::mylimit] != kNoone) {
                  // An end marker stops it quietly.
                  SideCrusherStop(self, side, self[v::mylimit], false);
              }
    L(3); } else if (self[v::ready] == kCrusherReturning &&
                     (side.dir < 0 ? self.x > self.xstart - 1 : self.x < self.xstart + 1)) {
              self[v::ready] = kCrusherWaiting;
              self.hspeed = 0;
              self.x = self.xstart;
          }
    L(4); if (self.hspeed * side.dir > kSlamCap) self.hspeed = side.dir * kSlamCap;
}

// Alarm 0: back away from the wall at a pixel a step.
inline void SideCrusherReturn(txl::Instance self, SlamSide side) {
    L(1); self.hspeed = -side.dir * kSlamBack;
          self[v::ready] = kCrusherReturning;
}

// End Step: alert for a first player 128 to 192 pixels ahead (by x alone), angry while it slams or
// sits, calm otherwise; facing its slam side.
inline void SideCrusherLook(txl::Instance self, SlamSide side) {
    L(1); if (self[v::ready] == kCrusherWaiting) {
              bool alert = false;
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  const Value lead = side.Lead(self);
                  const Value ahead = (txl::Of(obj::obj_playerparent).x - lead) * side.dir;
                  alert = ahead >= 0 && ahead > kSlamReach && ahead < kSlamAlert;
              }
              self.image_index = alert ? kCrusherAlertFace : kCrusherCalmFace;
          } else if (self[v::ready] == kCrusherReturning) {
              self.image_index = kCrusherCalmFace;
          } else {
              self.image_index = kCrusherAngryFace;
          }
    L(2); self[v::xscale] = side.dir;
}
}  // namespace enemies
