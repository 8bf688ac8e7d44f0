// The clapping footballer: unhurt, it hops in place, a low hop 15 steps after each landing, or,
// while the player flies with the cape, a high jump with a clap at its top. Its first stun makes
// it a charging footballer.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kHopSprite = 358, kLandSprite = 359, kClappingFrame = 1;
constexpr int kHighJumpSound = 128, kClapSound = 95;
constexpr int kCapeFlight = 2, kNextHop = 15;
constexpr double kHopGravity = 0.15, kLowHop = -1.75, kHighJump = -3.5;
}  // namespace

TXL_EVENT(obj_clappinchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self[v::clap] = 0;
}

// A hop from a pixel above the ground: high with a clap to come while the player flies with the cape.
TXL_EVENT(obj_clappinchuck, Alarm_0) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); self.sprite_index = kHopSprite;
          self.image_speed = 0;
          self.image_index = 0;
          self.gravity = kHopGravity;
    L(3); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
              txl::Of(obj::obj_playerparent)[v::state] == kCapeFlight) {
              bi::audio_play_sound({kHighJumpSound, 0, false});
              self.vspeed = kHighJump;
              self.y -= 1;
              self[v::clap] = 1;
          } else {
    L(4);     self.vspeed = kLowHop;
              self.y -= 1;
          }
}

TXL_EVENT(obj_clappinchuck, Step_0) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); bi::event_user(kVerticalMove);
    L(3); if (self[v::clap] == 1 && self.vspeed > 0) {
              bi::audio_play_sound({kClapSound, 0, false});
              self[v::clap] = 0;
              self.image_index = kClappingFrame;
          }
    // A hop always falls at its own gravity, whatever the vertical move set.
    L(4); if (self.gravity > 0) {
              if (self.sprite_index == kHopSprite) self.gravity = kHopGravity;
          } else if (self.gravity == 0 && self.sprite_index == kHopSprite) {
    L(5);     self.sprite_index = kLandSprite;
              self.alarm[0] = kNextHop;
          }
    L(6); bi::event_user(kFacing);
}
