// What the two hopping flies share: their start, the hop's speeds, their own vertical movement
// (one-way platforms, slopes, landing dead, the fall caps, ceilings), the stomp and the corpse.
#pragma once

#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"
#include "../actors/Enemy_Corpse.h"

namespace enemies {
constexpr int kFlyRate = 135;
constexpr double kFlyHop = -3.5, kFlyStride = 1.5;

// The enemy flags, set before the parent's Create and again by it.
inline void FlyFlags(txl::Instance self) {
    self[v::vulnerable] = 0;
    self[v::stomp] = 0;
    self[v::edible] = 0;
    self[v::xscale] = -1;
    self[v::enemyturn] = true;
}

// Towards the first player: left with none, right when level.
inline double FlyTowardsPlayer(txl::Instance self) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
        return -kFlyStride;
    return kFlyStride;
}

// User event 4: in place of the physics parent's vertical stage.
inline void FlyVertical(txl::Instance self) {
    using actors::kMostSettle;
    constexpr int kHalf = 2, kOneWayTolerance = 5;
    auto slopeIn = [&](const Value& top, const Value& bottom) {
        return bi::collision_rectangle({self.x - kHalf, top, self.x + kHalf, bottom, obj::obj_slopeparent, true, false})
            .Truthy();
    };
    auto topRowMeets = [&](const Value& row, int32_t object) {
        return bi::collision_rectangle({self.bbox_left, row, self.bbox_right, row, object, true, false}).Truthy();
    };
    L(1); self[v::slope] = scr::player_inslope();
    // A one-way platform within this step's fall, met from above, takes the feet on its top.
    L(2); if (self.vspeed >= 0) {
              const Value platform = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 1, self.bbox_right,
                                                              self.bbox_bottom + self.vspeed, obj::obj_semisolid, false,
                                                              false});
              if (platform.Truthy() && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance)
                  self.y = txl::Of(platform).bbox_top -
                           (txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset(self.sprite_index));
          }
    // Down a slope that falls away, and up out of one it is sunk in by no more than four rows.
    L(3); if (slopeIn(self.bbox_bottom, self.bbox_bottom + 4) && !slopeIn(self.bbox_bottom - 4, self.bbox_bottom - 4) &&
              self.vspeed == 0)
              self.y += 4;
    L(4); if (slopeIn(self.bbox_bottom - 4, self.bbox_bottom) && !slopeIn(self.bbox_bottom - 8, self.bbox_bottom - 8))
              for (int n = 0; n < kMostSettle && slopeIn(self.bbox_bottom - 4, self.bbox_bottom); ++n) self.y -= 1;
    L(5); const bool grounded =
              (bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom + 1,
                                        obj::obj_semisolid, false, false}).Truthy() &&
               !bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4,
                                         obj::obj_semisolid, false, false}).Truthy()) ||
              slopeIn(self.bbox_bottom + 1, self.bbox_bottom + 1);
    // Landing stops it dead, wings folded; the step a hop starts it still touches the ground.
    L(6); if (grounded) {
              if (self.vspeed >= 0) {
                  self.gravity = 0;
                  self.hspeed = 0;
                  self.image_speed = 0;
                  self.image_index = 0;
                  self.vspeed = 0;
              }
    L(7); } else if (Value(self[v::swimming]).Truthy()) {
              self.gravity = 0.05;
              if (self.vspeed > 1) self.vspeed = 1;
          } else {
              self.gravity = 0.2;
              self.image_speed = 0.2;
              if (self.vspeed > 4) self.vspeed = 4;
          }
    L(8); if (self.vspeed < 0 && (topRowMeets(self.bbox_top, obj::obj_solid) ||
                                  (topRowMeets(self.bbox_top, obj::obj_tilesolid) &&
                                   !topRowMeets(self.bbox_top, obj::obj_slopeparent_ceiling)))) {
              for (int n = 0; n < kMostSettle && topRowMeets(self.bbox_top + 1, obj::obj_solid) &&
                              !bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy();
                   ++n)
                  self.y += 1;
              for (int n = 0; n < kMostSettle && topRowMeets(self.bbox_top + 1, obj::obj_slopeparent_ceiling); ++n)
                  self.y += 1;
              self.vspeed = 0;
          }
    L(9); if (self.vspeed != 0)
              for (int n = 0; n < kMostSettle && topRowMeets(self.bbox_top + 1, obj::obj_slopeparent_ceiling); ++n) {
                  self.y += 1;
                  if (self.vspeed < 0) self.vspeed = 0;
              }
}

// User event 1: flat, immune, gone 20 steps later; its timers and movement go on till then.
inline void FlyStomped(txl::Instance self, int sprite) {
    L(1); self.sprite_index = sprite;
          self.image_speed = 0;
          self.image_index = 0;
    L(2); self[v::vulnerable] = actors::kStomped;
          self[v::stomp] = -1;
          self[v::edible] = 3;
    L(3); self.hspeed = 0;
    L(4); self.alarm[0] = 20;
}

// User events 0 and 15: the corpse, thrown away from the hitter, and the fly gone.
inline void FlyDefeated(txl::Instance self, txl::Instance other, bool burnt, int sprite) {
    L(1); self[v::imdead] = actors::TumblingCorpse(self, other, burnt, sprite);
    L(5); bi::instance_destroy();
}
}  // namespace enemies
