// The stone crusher: it hangs waiting, drops when the nearest player passes underneath, lands with
// a thud, a shake and two puffs, sits 60 steps and climbs back at a pixel a step to where it hung.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kThudSound = 127;
constexpr int kWaiting = 0, kFalling = 1, kLanded = 2, kRising = 3;
constexpr int kCalmFace = 0, kAlertFace = 1, kAngryFace = 2, kRareFace = 3;
constexpr int kUntouched = 0, kTouched = 1, kRare = 2;
// A player within this much beyond either edge of the box sets it off; twice as wide alerts it.
constexpr double kTrigger = 32, kAlert = 64;
// The shake's side: the player well to the left, well to the right, or near.
constexpr double kShakeSide = 64;
constexpr int kSitSteps = 60;

void Puff(const Value& x, const Value& y) {
    const Value puff = scr::instance_create({x, y, obj::obj_smoke});
    txl::Of(puff).sprite_index = kPuffSprite;
}
}  // namespace

TXL_EVENT(obj_slabbo, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = kWaiting;
          self[v::owo] = kUntouched;
    L(3); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(4); self[v::deathsprite] = self.sprite_index;
    L(5); self.image_speed = 0;
}

// Rising: plain motion, through anything, until it is home.
TXL_EVENT(obj_slabbo, Alarm_0) {
    L(1); self.vspeed = -1;
          self[v::ready] = kRising;
}

TXL_EVENT(obj_slabbo, Step_0) {
    L(1); const Value n = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (n != kNoone) bi::audio_listener_position({txl::Of(n).x, txl::Of(n).y, 0});
    L(2); if (self[v::ready] == kWaiting) {
              if (bi::instance_exists(n).Truthy() && txl::Of(n).x > self.bbox_left - kTrigger &&
                  txl::Of(n).x < self.bbox_right + kTrigger && self.y < txl::Of(n).y) {
                  self[v::ready] = kFalling;
                  return;
              }
          }
    L(3); if (self[v::ready] == kFalling) {
              bi::event_user(actors::kVerticalStage);
              if (self.gravity == 0) {
                  if (n != kNoone) {
                      txl::Instance p = txl::Of(n);
                      scr::audio_stop_play_sound_at({kThudSound, self.x, p.y, 64, 32, 2, 0, false});
                      scr::init_shake(p.x < self.x - kShakeSide ? 2 : p.x > self.x + kShakeSide ? 1 : 0);
                  }
                  self[v::ready] = kLanded;
                  Puff(self.bbox_left, self.bbox_bottom);
                  Puff(self.bbox_right, self.bbox_bottom);
                  self.alarm[0] = kSitSteps;
              }
    L(4); } else if (self[v::ready] == kRising && self.y < self.ystart + 1) {
              self[v::ready] = kWaiting;
              self[v::owo] = kUntouched;
              self.vspeed = 0;
              self.y = self.ystart;
          }
}

// The enemy parent's: the grey switch's coin.
TXL_EVENT(obj_slabbo, Step_1) { L(1); bi::event_inherited(); }

// The face, from the state and the first player; facing that player.
TXL_EVENT(obj_slabbo, Step_2) {
    L(1); const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
          if (self[v::ready] == kWaiting) {
              bool alert = false;
              if (player) {
                  txl::Instance p = txl::Of(obj::obj_playerparent);
                  alert = !(p.y < self.y) && p.x > self.bbox_left - kAlert && p.x < self.bbox_right + kAlert;
              }
              self.image_index = alert ? kAlertFace : kCalmFace;
          } else if (self[v::ready] == kRising) {
              self.image_index = kCalmFace;
          } else {
              self.image_index = self[v::owo] >= kRare ? kRareFace : kAngryFace;
          }
    L(2); self[v::xscale] = player && txl::Of(obj::obj_playerparent).x >= self.x ? 1 : -1;
}

// A touch while it falls marks the drop, once; then the enemy parent's contact.
TXL_COLLISION(obj_slabbo, obj_playerparent) {
    L(1); if (self[v::owo] == kUntouched && self[v::ready] == kFalling) {
              self[v::owo] = kTouched;
              if (bi::floor(Value(bi::random(100) >= 95)).Truthy()) self[v::owo] = kRare;
          }
    L(2); bi::event_inherited();
}

TXL_EVENT(obj_slabbo, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}
