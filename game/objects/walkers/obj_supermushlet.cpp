// The jumping walker: it waits until a player comes within 32 pixels of its sides, winds up, leaps
// at him, lands with a thud and rests 60 steps. Stomped or killed it bursts into four shards; a
// spin kill is the enemy parent's and leaves none.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 1396, kOnFlipBrick = 1397;
constexpr int kShardSound = 21, kLandSound = 127;
constexpr int kWalls = 3, kVertical = 4;
constexpr int kWaiting = 0, kWindingUp = 1, kFalling = 2, kResting = 3;
constexpr double kReach = 32, kRest = 60, kLeapUp = -6, kLeapAcross = 1.05, kWindUpSpeed = 0.125;
constexpr double kShardDirections[] = {45, 60, 120, 135};
constexpr double kShardSpeed = 6, kShardDrop = 8;

// Four shards fly up and out from just below its origin.
void Shards(txl::Instance self) {
    for (const double direction : kShardDirections) {
        const Value shard = scr::instance_create({self.x, self.y + kShardDrop, obj::obj_shard});
        TXL_WITH(shard) bi::motion_set({direction, kShardSpeed});
    }
}
}  // namespace

TXL_EVENT(obj_supermushlet, Create_0) {
    L(1); bi::event_inherited();
          self[v::vulnerable] = 1;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::swimming] = false;
          self[v::deathsprite] = kCorpseSprite;
          self[v::stompsprite] = kCorpseSprite;
          self[v::jumping] = kWaiting;
          self.image_speed = 0;
    L(2); if (bi::collision_point({self.x, self.bbox_bottom + 8, obj::obj_brick_flip, false, false}).Truthy())
              self.sprite_index = kOnFlipBrick;
}

// Alarm 0: the rest is over.
TXL_EVENT(obj_supermushlet, Alarm_0) { L(1); self[v::jumping] = kWaiting; }

TXL_EVENT(obj_supermushlet, Step_0) {
    L(1); bi::event_user(kWalls);
          bi::event_user(kVertical);
    L(2); if (self.gravity == 0) {
              if (self[v::jumping] == kFalling) {
                  bi::audio_play_sound({kLandSound, 0, false});
                  self.hspeed = 0;
                  self[v::jumping] = kResting;
                  self.alarm[0] = kRest;
              } else if (self[v::jumping] == kWaiting && bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  const Value px = txl::Of(obj::obj_playerparent).x;
                  if (px > self.bbox_left - kReach && px < self.bbox_right + kReach) {
                      self.image_speed = kWindUpSpeed;
                      self[v::jumping] = kWindingUp;
                  }
              }
          }
    L(3); if (self.vspeed > 0 && self[v::jumping] == kWindingUp) self[v::jumping] = kFalling;
}

// Animation end: the wind-up is over, it leaps; left with no player or one to its left.
TXL_EVENT(obj_supermushlet, Other_7) {
    L(1); self.vspeed = kLeapUp;
          self.y -= 1;
    L(2); self.image_speed = 0;
          self.image_index = 0;
    L(3); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self.hspeed = -kLeapAcross;
          else
              self.hspeed = kLeapAcross;
}

// User event 0: killed, its corpse dropping straight, and the shards.
TXL_EVENT(obj_supermushlet, Other_10) {
    L(1); bi::audio_play_sound({kShardSound, 0, false});
    L(2); bi::event_inherited();
    L(3); txl::Of(self[v::imdead]).hspeed = 0;
    L(4); Shards(self);
}

// User event 1: stomped flat, then the shards.
TXL_EVENT(obj_supermushlet, Other_11) {
    L(1); bi::audio_play_sound({kShardSound, 0, false});
    L(2); StompRemoval(self);
    L(4); Shards(self);
}
