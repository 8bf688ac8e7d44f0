// The small hopping crusher: on the ground it waits 100 steps, then hops high and a little
// sideways, first towards the player and then alternating sides; a player who bounces off its top
// with a spin jump or riding is safe from it for 10 steps.
#include "Crushers_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 1416, kLandSound = 24;
constexpr int kHopRight = 0, kHopLeft = 1;
constexpr int kOnGround = 0, kHopRising = 1, kHopFalling = 2;
constexpr int kHopWait = 100, kSafeSteps = 10;
constexpr double kHopSide = 1.05, kHopUp = -6;
constexpr int kUnstompable = 2, kIgnored = -1;
}  // namespace

TXL_EVENT(obj_thwimp, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = kUnstompable;
          self[v::edible] = 2;
          self[v::ready] = kHopRight;
          self[v::jumping] = kOnGround;
          self[v::deathsprite] = kCorpseSprite;
          self.image_speed = 0;
    L(3); self.alarm[0] = kHopWait;
          self.alarm[10] = 2;
}

// The hop: sideways by the side due, then a pixel up so the physics sees it airborne.
TXL_EVENT(obj_thwimp, Alarm_0) {
    L(1); if (self[v::ready] == kHopRight) {
              self.hspeed = kHopSide;
              self[v::ready] = kHopLeft;
          } else if (self[v::ready] == kHopLeft) {
              self.hspeed = -kHopSide;
              self[v::ready] = kHopRight;
          }
    L(2); self.y -= 1;
    L(3); self[v::jumping] = kHopRising;
          self.vspeed = kHopUp;
}

// Dangerous again after a bounce.
TXL_EVENT(obj_thwimp, Alarm_1) { L(1); self[v::stomp] = kUnstompable; }

// The first hop goes towards the first player; left with none.
TXL_EVENT(obj_thwimp, Alarm_10) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self[v::ready] = kHopLeft;
          else
              self[v::ready] = kHopRight;
}

TXL_EVENT(obj_thwimp, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity > 0) {
              if (self.vspeed > 0 && self[v::jumping] == kHopRising) self[v::jumping] = kHopFalling;
    L(3); } else if (self[v::jumping] == kHopFalling) {
              // A hop has just ended; one that never rose (placed in the air) lands quietly.
              bi::audio_play_sound({kLandSound, 0, false});
              self.hspeed = 0;
              self[v::jumping] = kOnGround;
              self.alarm[0] = kHopWait;
          }
}

// The enemy parent's contact; then a spin-jumping or riding player on top is ignored 10 steps.
TXL_COLLISION(obj_thwimp, obj_playerparent) {
    L(1); bi::event_inherited();
    L(2); txl::Instance player = txl::Of(other);
          if (player.bbox_bottom < self.bbox_top - self.vspeed + 5 &&
              (player[v::jumpstyle] == 1 || G[v::mount] > 0)) {
              self.alarm[1] = kSafeSteps;
              self[v::stomp] = kIgnored;
          }
}
