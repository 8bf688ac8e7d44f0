// The cloud rider: waits until the view comes near, then sweeps the middle of the view on its cloud
// and throws spiked eggs at the player; the fishing variants dangle their bait first. Killed it
// leaves its cloud to ride; stomped, the cloud vanishes in a puff. Gone, it comes back later.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

namespace {
constexpr int kRiderCorpse = 646, kFishingRider = 647, kLineSprite = 654, kGhostExtra = 483;
// Step gives baitx the opposite sign to the facing, and each use subtracts it: facing left
// (`xscale` -1) gives 20, so the bait hangs at x - 20, ahead of the rider.
constexpr double kLureRange = 32, kBaitX = 20, kBaitY = 13;
constexpr double kGhostNear = 16, kGhostPull = 0.75;
}  // namespace

TXL_EVENT(obj_nimbok, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::lurerange] = kLureRange;
          RiderEnemyFlags(self, kRiderCorpse, kRiderTag);
          self[v::fisher] = false;
          self[v::fishing] = false;
    // A plain rider gets a bait too, because the fishing objects set `fisher` only after their
    // inherited Create; Step removes it once the rider wakes. Inside TXL_WITH `self` is the bait
    // and `other` the rider.
    L(3); self[v::bait] = scr::instance_create({self.x, self.y, obj::obj_nimbokbait});
          TXL_WITH(self[v::bait]) self[v::parent] = other.id;
    L(4); self[v::baitx] = kBaitX;
          self[v::baity] = kBaitY;
          self[v::baitlength] = 0;
          RiderAtRest(self);
}

TXL_EVENT(obj_nimbok, Destroy_0) {
    // Keeps the bait from outliving its rider; the test covers a bait already taken or removed in
    // Step.
    L(1); if (bi::instance_exists(self[v::bait]).Truthy()) TXL_WITH(self[v::bait]) bi::instance_destroy();
    L(2); RiderRespawner(self, kRiderTag);
}

TXL_EVENT(obj_nimbok, Alarm_0) {
    L(1); RiderThrowPose(self);  // and step 2
    L(3); const Value egg = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_spiny_thrown});
          // `self` is the egg in here, so TowardPlayer is asked for the egg. With no player the
          // egg keeps the horizontal speed it was created with.
          TXL_WITH(egg) {
              self.vspeed = -3;
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) self.hspeed = TowardPlayer(self);
          }
}

TXL_EVENT(obj_nimbok, Alarm_1) {
    L(1); self.image_index = 0;
    L(2); self.alarm[0] = bi::irandom_range({kNextThrowMin, kNextThrowMax});
}

TXL_EVENT(obj_nimbok, Step_0) {
    L(1); self[v::cloud_index] += 0.125;
    L(2); if (self[v::activated] == true) {
              RiderSweep(self, self[v::lurerange]);
              if (self[v::fishing] == true) {
                  txl::Instance bait = txl::Of(self[v::bait]);
                  if (self[v::type] == 0) self.sprite_index = kFishingRider;
                  // The bait destroys itself when a player takes it, and the rider notices here on
                  // its next step. Type 0 returns to its plain picture and may throw; any other
                  // type leaves, and the return skips the clamp, wake and throw steps.
                  if (!bi::instance_exists(self[v::bait]).Truthy()) {
                      self[v::fishing] = false;
                      if (self[v::type] != 0) {
                          bi::instance_destroy();
                          return;
                      }
                      self.sprite_index = kRiderTag;
                      if (self[v::canthrow] == false) self[v::canthrow] = true;
                  } else {
                      self[v::baitx] = self[v::xscale] == -1 ? kBaitX : -kBaitX;
                      const double lineOffset = self[v::type] == 1 ? -2 : 0;
                      // Only the horizontal gap matters, as the point is taken at the ghost's own
                      // y. Within 16 pixels the bait is pulled in from 20 to 15; baitx is set
                      // afresh each step, so the 0.75 does not compound.
                      if (bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::type] == 1 &&
                          bi::distance_to_point({txl::Of(obj::obj_playerparent).x, self.y}) < kGhostNear)
                          self[v::baitx] = self[v::baitx] * kGhostPull;
                      self[v::baity] = kBaitY + lineOffset;
                      // Adding the bait's origin offset puts its top edge at y + line height -
                      // baity. Type 1 has baity 11 instead of 13, so its line and bait hang 2
                      // pixels lower.
                      self[v::baitlength] = bi::sprite_get_height(kLineSprite) +
                                            bi::sprite_get_yoffset(bait.sprite_index) - self[v::baity];
                      bait.x = self.x - self[v::baitx];
                      bait.y = self.y + self[v::baitlength];
                  }
              }
          }
    L(3); RiderClamp(self);
    L(4); if (RiderWakes(self)) {
              self[v::activated] = true;
              if (self[v::fisher] == true)
                  self[v::fishing] = true;
              else if (self[v::canthrow] == false)
                  self[v::canthrow] = true;
          }
    // Coming after the wake test, this drops a plain rider's bait on the very step it wakes. A
    // fisher whose bait is taken keeps `fisher` true and is handled above instead.
    L(5); if (self[v::fisher] == false && bi::instance_exists(self[v::bait]).Truthy() && self[v::activated] == true) {
              TXL_WITH(self[v::bait]) bi::instance_destroy();
              if (self[v::canthrow] == false) self[v::canthrow] = true;
              if (self[v::type] == 1) bi::instance_destroy();
          }
    L(6); RiderThrowTimer(self);
}

// Killed: the enemy parent's fall and removal, then the empty cloud left one depth in front.
TXL_EVENT(obj_nimbok, Other_10) {
    L(1); bi::event_inherited();
    L(2); bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_nimbokcloud});
}

// Stomped: the flattened rider facing its way, and the cloud gone in a puff.
TXL_EVENT(obj_nimbok, Other_11) {
    L(1); const Value body = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                   bi::round(self.bbox_top + self.bbox_bottom) / 2,
                                                   obj::obj_enemy_stomped});
          TXL_WITH(body) {
              self.sprite_index = other[v::stompsprite];
              self.image_xscale = other[v::xscale];
          }
    L(2); const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          TXL_WITH(puff) {
              self.sprite_index = kCloudPuff;
              self.image_speed = 0.1;
              self.image_index = 0;
          }
    // Last, after the remains and the puff have read the rider's values; its Destroy event then
    // removes the bait and calls RiderRespawner.
    L(3); bi::instance_destroy();
}

// The bait is drawn where it hangs, unrounded, only while the rider fishes.
TXL_EVENT(obj_nimbok, Draw_0) {
    L(1); RiderDrawBody(self);  // and step 2
    L(3); if (self[v::type] == 1)
              bi::draw_sprite_ext({kGhostExtra, 0, bi::round(self.x) - self[v::baitx], bi::round(self.y),
                                   self[v::xscale], 1, 0, kWhite, 1});
    L(4); RiderDrawFront(self);
    L(5); if (self[v::fishing] == true) {
              bi::draw_sprite_ext({kLineSprite, self[v::type], bi::round(self.x) - self[v::baitx],
                                   bi::round(self.y) - self[v::baity], 1, 1, 0, kWhite, 1});
              // A player can take the bait after Step has run, so it is tested again. The position
              // comes from the rider, not the bait, which keeps picture and line together if the
              // rider has moved since Step.
              if (bi::instance_exists(self[v::bait]).Truthy()) {
                  const txl::Instance bait = txl::Of(self[v::bait]);
                  bi::draw_sprite({bait.sprite_index, bait.image_index, self.x - self[v::baitx],
                                   self.y + self[v::baitlength]});
              }
          }
}
