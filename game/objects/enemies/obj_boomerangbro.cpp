// The boomerang thrower: paces facing the player, hops every 168 steps, and throws a boomerang that
// flies out, sinks, turns and comes back to be caught; throws fall 90 and 180 steps apart in turn.
#include "Throwers_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kWalkSprite = 248, kThrowSprite = 247;
constexpr int kThrowSound = 61;
constexpr int kTurnEvery = 60, kHopEvery = 168, kWindUp = 15, kReleased = 7;
constexpr int kShortPause = 90, kLongPause = 180;
constexpr double kHopSpeed = -2.5, kHopGravity = 0.25, kBoomerangSpeed = 2;
constexpr int kWalking = 0, kThrown = 2;
}  // namespace

TXL_EVENT(obj_boomerangbro, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::_throw] = kWalking;
          self[v::throw2] = 0;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[1] = 32;
          self.alarm[2] = 4;
          self.alarm[3] = 17;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_boomerangbro, Alarm_1) {
    L(1); self.hspeed = -self.hspeed;
          self.alarm[1] = kTurnEvery;
}

// No hop while winding up or just released; the next is due all the same.
TXL_EVENT(obj_boomerangbro, Alarm_2) {
    L(1); if (self[v::_throw] == kWalking) {
              self.vspeed = kHopSpeed;
              self.gravity = kHopGravity;
              self.y -= 1;
          }
    L(2); self.alarm[2] = kHopEvery;
}

TXL_EVENT(obj_boomerangbro, Alarm_3) {
    L(1); self[v::_throw] = true;
          self.alarm[4] = kWindUp;
}

// From 2 pixels on the side away from the throw, towards the first player (right when level with
// it, left with none).
TXL_EVENT(obj_boomerangbro, Alarm_4) {
    L(1); scr::audio_stop_play_sound({kThrowSound, 0, false});
    L(2); const double dir = walkers::PlayerRightOf(self) ? 1 : -1;
    L(3); const Value boomerang = scr::instance_create({self.x - 2 * dir, self.y - 2, obj::obj_boomerangbro_boomerang});
          TXL_WITH(boomerang) {
              self[v::parent] = other.id;
              self.hspeed = kBoomerangSpeed * dir;
              self.image_xscale = dir;
          }
    L(4); self[v::_throw] = kThrown;
          self.alarm[5] = kReleased;
    L(5); if (self[v::throw2] == 0) {
              self[v::throw2] = 1;
              self.alarm[3] = kShortPause;
          } else if (self[v::throw2] == 1) {
              self[v::throw2] = 0;
              self.alarm[3] = kLongPause;
          }
}

TXL_EVENT(obj_boomerangbro, Alarm_10) { StartPacing(self); }

TXL_EVENT(obj_boomerangbro, Step_0) {
    L(1); bi::event_user(actors::kWallStage);
          bi::event_user(actors::kVerticalStage);
          bi::event_user(kThrowerWaterEvent);
    L(2); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_boomerangbro, Step_2) { ThrowPose(self, kWalkSprite, kThrowSprite); }
