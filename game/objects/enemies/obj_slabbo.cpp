// The stone crusher: it hangs waiting, drops when the nearest player passes underneath, lands with
// a thud, a shake and two puffs, sits 60 steps and climbs back at a pixel a step to where it hung.
#include "Crushers_Shared.h"

using namespace enemies;

namespace {
constexpr int kWaiting = kCrusherWaiting, kFalling = kCrusherMoving, kLanded = kCrusherStopped,
              kRising = kCrusherReturning;
constexpr int kUntouched = kCrusherUntouched, kTouched = kCrusherTouched, kRare = kCrusherRareTouch;
constexpr double kTrigger = kCrusherTrigger;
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
                  if (n != kNoone) CrusherThud(self, n);
                  self[v::ready] = kLanded;
                  CrusherPuff(self.bbox_left, self.bbox_bottom);
                  CrusherPuff(self.bbox_right, self.bbox_bottom);
                  self.alarm[0] = kCrusherSitSteps;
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

// The face, from the state and the first player (alerted by one not above it); facing that player.
TXL_EVENT(obj_slabbo, Step_2) {
    L(1); CrusherFace(self, [&](txl::Instance p) { return !(p.y < self.y); });
    L(2); CrusherFacing(self);
}

// A touch while it falls marks the drop, once; then the enemy parent's contact.
TXL_COLLISION(obj_slabbo, obj_playerparent) {
    L(1); if (self[v::owo] == kUntouched && self[v::ready] == kFalling) {
              self[v::owo] = kTouched;
              if (bi::floor(Value(bi::random(100) >= 95)).Truthy()) self[v::owo] = kRare;
          }
    L(2); bi::event_inherited();
}

TXL_EVENT(obj_slabbo, Draw_0) { CrusherDraw(self); }
