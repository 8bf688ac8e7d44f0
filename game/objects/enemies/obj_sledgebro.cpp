// The sledge thrower: a heavy hammer thrower that walks as the walking enemies do, winds up 30 steps
// and throws one hammer from high over its head every 90 steps while it stands on a floor, and 300
// steps after each take-off stands 30 steps and jumps straight up; its landing shakes the screen,
// puffs dust at both feet and stuns every player for 60 steps, unless the first is flying.
#include "Throwers_Shared.h"

using namespace enemies;

namespace {
constexpr int kWindUpSprite = 1292, kThrowSprite = 1293, kDustSprite = 1313;
constexpr int kThrowSound = 61, kLandingSound = 41;
constexpr int kTurnEvery = 60, kStand = 30, kJumpEvery = 300, kWindUp = 30, kThrowEvery = 60;
constexpr double kJumpSpeed = -6, kShake = 25, kStun = 60;
constexpr double kHammerBack = 15, kHammerUp = 22;
constexpr int kCapeFlight = 2;
}  // namespace

TXL_EVENT(obj_sledgebro, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self.image_speed = 0.1;
    L(5); self[v::jump] = 0;
          self[v::prevhsp] = 0;
          self[v::prevalm] = 0;
    L(6); self.alarm[0] = 32;
          self.alarm[1] = 302;
          self.alarm[3] = 62;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_sledgebro, Alarm_0) {
    L(1); self.hspeed = -self.hspeed;
          self.alarm[0] = kTurnEvery;
}

// On the ground it stops, keeping its speed and the steps to its next turn; else next step.
TXL_EVENT(obj_sledgebro, Alarm_1) {
    L(1); if (self.gravity == 0) {
              self[v::prevalm] = self.alarm[0];
              self[v::prevhsp] = self.hspeed;
              self.hspeed = 0;
              self.alarm[0] = -1;
              self.alarm[2] = kStand;
    L(2); } else {
              self.alarm[1] = 1;
          }
}

TXL_EVENT(obj_sledgebro, Alarm_2) {
    L(1); self.vspeed = kJumpSpeed;
          self[v::jump] = 1;
          self.y -= 1;
          self.alarm[1] = kJumpEvery;
}

// The wind-up needs it still on a floor a pixel under its feet; else next step.
TXL_EVENT(obj_sledgebro, Alarm_3) {
    L(1); if (self.vspeed == 0 && bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right,
                                                           self.bbox_bottom + 1, obj::obj_semisolid, true, true})
                                      .Truthy()) {
              self.alarm[4] = kWindUp;
              self.sprite_index = kWindUpSprite;
    L(2); } else {
              self.alarm[3] = 1;
          }
}

// From 15 behind and 22 over its origin, towards the first player (right when level with it, left
// with none); it walks on meanwhile.
TXL_EVENT(obj_sledgebro, Alarm_4) {
    L(1); scr::audio_stop_play_sound({kThrowSound, 0, false});
    L(2); const double dir = walkers::PlayerRightOf(self) ? 1 : -1;
          const Value hammer =
              scr::instance_create({self.x - kHammerBack * dir, self.y - kHammerUp, obj::obj_hammerkin_hammer});
          TXL_WITH(hammer) {
              self.hspeed = dir;
              self.image_xscale = dir;
          }
    L(3); self.sprite_index = kThrowSprite;
    L(4); self.alarm[3] = kThrowEvery;
}

TXL_EVENT(obj_sledgebro, Alarm_10) { StartPacing(self); }

TXL_EVENT(obj_sledgebro, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kThrowerWaterEvent);
    // Back on the ground after a jump: the thud, walking and turns resume as they were.
    L(3); if (self[v::jump] == 1 && self.gravity == 0) {
              scr::audio_stop_play_sound({kLandingSound, 0, false});
              scr::init_shake({kShake});
              self[v::jump] = 0;
              self.hspeed = self[v::prevhsp];
              self.alarm[0] = self[v::prevalm];
              if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                  txl::Of(obj::obj_playerparent)[v::state] != kCapeFlight) {
                  TXL_WITH(obj::obj_playerparent) self[v::stun] = kStun;
              }
              for (const Value& foot : {Value(self.bbox_left), Value(self.bbox_right)}) {
                  const Value dust = scr::instance_create({foot, self.bbox_bottom, obj::obj_smoke});
                  txl::Of(dust).sprite_index = kDustSprite;
              }
          }
    L(4); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(5); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_sledgebro, Other_11) { walkers::StompRemoval(self); }

TXL_EVENT(obj_sledgebro, Other_18) { ThrowerWater(self); }

TXL_EVENT(obj_sledgebro, Draw_0) { walkers::CommonDraw(self); }
