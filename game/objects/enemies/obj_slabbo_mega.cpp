// The mega crusher: it drops and climbs back like the stone crusher, but its landing is felt
// everywhere: a plain crash, a big shake and every player stunned unless the first flies with the
// cape. It watches the first player, not the nearest, and leaves the listener alone.
#include "Crushers_Shared.h"

using namespace enemies;

namespace {
constexpr int kWaiting = kCrusherWaiting, kFalling = kCrusherMoving, kLanded = kCrusherStopped,
              kRising = kCrusherReturning;
constexpr int kCrashSound = 41, kDustSprite = 1314;
constexpr int kShake = 25, kStunSteps = 60;
constexpr int kCapeFlight = 2;  // the player's `state` while flying with the cape
}  // namespace

TXL_EVENT(obj_slabbo_mega, Step_0) {
    L(1); const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
          if (self[v::ready] == kWaiting) {
              if (player) {
                  txl::Instance p = txl::Of(obj::obj_playerparent);
                  if (p.x > self.bbox_left - kCrusherTrigger && p.x < self.bbox_right + kCrusherTrigger &&
                      self.y < p.y) {
                      self[v::ready] = kFalling;
                      return;
                  }
              }
          }
    L(2); if (self[v::ready] == kFalling) {
              bi::event_user(actors::kVerticalStage);
              if (self.gravity == 0) {
                  scr::audio_stop_play_sound({kCrashSound, 0, false});
                  scr::init_shake(kShake);
                  self[v::ready] = kLanded;
                  // Set, not added: a player already stunned starts the 60 steps again.
                  if (player && txl::Of(obj::obj_playerparent)[v::state] != kCapeFlight) {
                      TXL_WITH(obj::obj_playerparent) { self[v::stun] = kStunSteps; }
                  }
                  CrusherPuff(self.bbox_left, self.bbox_bottom, kDustSprite);
                  CrusherPuff(self.bbox_right, self.bbox_bottom, kDustSprite);
                  self.alarm[0] = kCrusherSitSteps;
              }
    L(3); } else if (self[v::ready] == kRising && self.y < self.ystart + 1) {
              // Unlike the crusher's, `owo` stays as it was.
              self[v::ready] = kWaiting;
              self.vspeed = 0;
              self.y = self.ystart;
          }
}

// The crusher's faces without the rare one; facing the first player.
TXL_EVENT(obj_slabbo_mega, Step_2) {
    L(1); CrusherFace(self, [&](txl::Instance p) { return !(p.y < self.y); }, false);
    L(2); CrusherFacing(self);
}
