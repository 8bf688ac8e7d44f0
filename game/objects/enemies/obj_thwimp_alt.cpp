// The small dropping crusher: it hangs until the first player passes below, drops, lands with a
// sound and two puffs (no shake), waits 60 steps and climbs back; two faces, calm and rare.
#include "Crushers_Shared.h"

using namespace enemies;

namespace {
constexpr int kLandSound = 24, kDustSprite = 1318;
constexpr int kCalmFace = 0, kRareFace = 1;
}  // namespace

TXL_EVENT(obj_thwimp_alt, Create_0) {
    L(1); bi::event_inherited();
    L(2); CrusherFlags(self);
          self[v::ready] = kCrusherWaiting;
          self[v::owo] = kCrusherUntouched;
}

// The climb back: a pixel a step, gravity being off.
TXL_EVENT(obj_thwimp_alt, Alarm_0) {
    L(1); self.vspeed = -1;
          self[v::ready] = kCrusherReturning;
}

TXL_EVENT(obj_thwimp_alt, Step_0) {
    L(1); if (self[v::ready] == kCrusherWaiting) {
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  txl::Instance p = txl::Of(obj::obj_playerparent);
                  if (p.x > self.bbox_left - kCrusherTrigger && p.x < self.bbox_right + kCrusherTrigger &&
                      p.y > self.y)
                      self[v::ready] = kCrusherMoving;
              }
    L(2); } else if (self[v::ready] == kCrusherMoving) {
              bi::event_user(actors::kVerticalStage);
              if (self.gravity == 0) {
                  scr::audio_stop_play_sound({kLandSound, 0, false});
                  self[v::ready] = kCrusherStopped;
                  CrusherPuff(self.bbox_left, self.bbox_bottom, kDustSprite);
                  CrusherPuff(self.bbox_right, self.bbox_bottom, kDustSprite);
                  self.alarm[0] = kCrusherSitSteps;
              }
    L(3); } else if (self[v::ready] == kCrusherReturning && self.y < self.ystart + 1) {
              self[v::ready] = kCrusherWaiting;
              self[v::owo] = kCrusherUntouched;
              self.vspeed = 0;
              self.y = self.ystart;
          }
}

// A touch while it falls marks the drop, once; then the enemy parent's contact.
TXL_COLLISION(obj_thwimp_alt, obj_playerparent) {
    L(1); if (self[v::owo] == kCrusherUntouched && self[v::ready] == kCrusherMoving) {
              self[v::owo] = kCrusherTouched;
              if (bi::random(100) >= 95) self[v::owo] = kCrusherRareTouch;
          }
    L(2); bi::event_inherited();
}

// The rare face only while it falls or sits after a marked drop; facing the first player.
TXL_EVENT(obj_thwimp_alt, Step_2) {
    L(1); const bool moving = self[v::ready] != kCrusherWaiting && self[v::ready] != kCrusherReturning;
          self.image_index = moving && self[v::owo] >= kCrusherRareTouch ? kRareFace : kCalmFace;
    L(2); CrusherFacing(self);
}

TXL_EVENT(obj_thwimp_alt, Draw_0) { CrusherDraw(self); }
