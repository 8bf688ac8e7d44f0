// What the throwing enemies share: the start towards the player, the throw pose's sprite, and the
// way into and out of water with its splashes.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
constexpr double kThrowerPace = 0.25;
constexpr int kThrowerSplashSprite = 1368;
constexpr int kThrowerWaterEvent = 8;

// Off towards the first player, right when level with it, left with none; one placed with a speed
// keeps it.
inline void StartPacing(txl::Instance self) {
    L(1); if (self.hspeed == 0) self.hspeed = walkers::PlayerRightOf(self) ? kThrowerPace : -kThrowerPace;
}

// The pose's sprite by _throw (0 walking, else the throw sprite's frame _throw - 1), which the
// remains take too.
inline void ThrowPose(txl::Instance self, int walkSprite, int throwSprite) {
    L(1); if (self[v::_throw] == 0) {
              self.image_speed = 0.15;
              self.sprite_index = walkSprite;
    L(2); } else if (Value(self[v::_throw]).Truthy()) {
              self.sprite_index = throwSprite;
              self.image_speed = 0;
              self.image_index = self[v::_throw] - 1;
          }
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
}

inline void ThrowerSplash(txl::Instance self, const Value& y) {
    const Value centre = bi::round(self.bbox_left + self.bbox_right) / 2;
    const Value splash = scr::instance_create({centre, y - 16, obj::obj_smoke});
    txl::Instance smoke = txl::Of(splash);
    smoke.sprite_index = kThrowerSplashSprite;
    smoke.image_speed = 0.3;
}

// Falling into water stops the fall once, with a splash over the water; rising out of it splashes
// over the thrower.
inline void ThrowerWater(txl::Instance self) {
    L(1); const Value water = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                                       obj::obj_swim, false, false});
    L(2); if (water != kNoone && !Value(self[v::swimming]).Truthy()) {
              self[v::swimming] = true;
              if (self.vspeed > 0) {
                  self.vspeed = 0;
                  ThrowerSplash(self, txl::Of(water).y);
              }
    L(3); } else if (water == kNoone && Value(self[v::swimming]).Truthy()) {
              self[v::swimming] = false;
              if (self.vspeed < 0) ThrowerSplash(self, self.y);
          }
}
}  // namespace enemies
