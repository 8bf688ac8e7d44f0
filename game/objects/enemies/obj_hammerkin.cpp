// The hammer thrower: paces to and fro facing the player, throws hammers in volleys of two to
// four, and every 168 steps jumps up or down through a layer of blocks, or hops where there is none.
#include "Throwers_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kWalkSprite = 551, kThrowSprite = 550;
constexpr int kThrowSound = 61;
constexpr double kGravity = 0.25, kFallHold = 4;
constexpr int kTurnEvery = 60, kJumpEvery = 168;
constexpr int kWindUp = 15, kReleased = 7;
// The block layers it looks for: a line 40 pixels over its head, and one 8 pixels under its feet.
constexpr double kLayerAbove = 40, kLayerBelow = 8;
constexpr int kWalking = 0, kWindingUp = 1, kThrown = 2;

Value NewVolley() { return bi::random(3) + 1; }
Value NearestPlayer(txl::Instance self) { return bi::instance_nearest({self.x, self.y, obj::obj_playerparent}); }
bool LayerAt(txl::Instance self, const Value& row) {
    return bi::collision_rectangle({self.bbox_left, row, self.bbox_right, row, obj::obj_blockparent, false, false})
        .Truthy();
}
// Off the ground, and the next jump in 168 steps.
void TakeOff(txl::Instance self) {
    self.y -= 1;
    self.gravity = kGravity;
    self.alarm[2] = kJumpEvery;
}
}  // namespace

TXL_EVENT(obj_hammerkin, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::throughsolid] = 0;
    L(3); self[v::hammers] = NewVolley();
    L(4); self[v::_throw] = kWalking;
    L(5); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(6); self.image_speed = 0.15;
    L(7); self.alarm[1] = 32;
          self.alarm[2] = 4;
          self.alarm[3] = 7;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_hammerkin, Alarm_1) {
    L(1); self.hspeed = -self.hspeed;
          self.alarm[1] = kTurnEvery;
}

TXL_EVENT(obj_hammerkin, Alarm_2) {
    L(1); const bool above = LayerAt(self, self.bbox_top - kLayerAbove);
    L(2); const bool below = LayerAt(self, self.bbox_bottom + kLayerBelow);
    L(3); if (above || below) {
              const bool up = above && below ? bi::floor(bi::random(50)) < 25 : above;
    L(4);     self.vspeed = up ? -6 : -2.5;
              self.alarm[6] = 2;
              self.alarm[7] = up ? 16 : 35;
          } else {
              self.vspeed = -6;  // a hop back onto its own ground
          }
    L(5); TakeOff(self);
}

TXL_EVENT(obj_hammerkin, Alarm_3) {
    L(1); if (self[v::hammers] > 0) {
              self[v::_throw] = kWindingUp;
              self[v::hammers] -= 1;
              self.alarm[4] = kWindUp;
    L(2); } else {
              self[v::hammers] = NewVolley();
              self.alarm[3] = bi::random(60) + 60;
          }
}

// Towards the first player, right when level with it; left when there is none.
TXL_EVENT(obj_hammerkin, Alarm_4) {
    L(1); const Value nearest = NearestPlayer(self);
    L(2); if (nearest != kNoone)
              scr::audio_stop_play_sound_at({kThrowSound, self.x, txl::Of(nearest).y, 64, 32, 2, 0, false});
    L(3); const double dir = walkers::PlayerRightOf(self) ? 1 : -1;
          const Value hammer = scr::instance_create({self.x - 2 * dir, self.y - 8, obj::obj_hammerkin_hammer});
          TXL_WITH(hammer) {
              self.hspeed = dir;
              self.image_xscale = dir;
          }
    L(4); self[v::_throw] = kThrown;
    L(5); self.alarm[5] = kReleased;
    L(6); self.alarm[3] = bi::random(28) + 7;
}

TXL_EVENT(obj_hammerkin, Alarm_5) { L(1); self[v::_throw] = kWalking; }

TXL_EVENT(obj_hammerkin, Alarm_6) { L(1); self[v::throughsolid] = 1; }

TXL_EVENT(obj_hammerkin, Alarm_7) { L(1); self[v::throughsolid] = 0; }

TXL_EVENT(obj_hammerkin, Alarm_10) { StartPacing(self); }

TXL_EVENT(obj_hammerkin, Step_0) {
    L(1); const Value nearest = NearestPlayer(self);
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); if (self[v::throughsolid] == 0) {
              bi::event_user(actors::kWallStage);
              bi::event_user(actors::kVerticalStage);
    L(3); } else {
              self.gravity = kGravity;
              if (self.vspeed > kFallHold) {
                  self.vspeed = kFallHold;
                  self.gravity = 0;
              }
          }
    L(4); bi::event_user(kThrowerWaterEvent);
    L(5); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_hammerkin, Step_2) { ThrowPose(self, kWalkSprite, kThrowSprite); }

TXL_EVENT(obj_hammerkin, Other_11) { walkers::StompRemoval(self); }

TXL_EVENT(obj_hammerkin, Other_18) { ThrowerWater(self); }

TXL_EVENT(obj_hammerkin, Draw_0) { walkers::CommonDraw(self); }
