// The rising crusher: the stone crusher upside down. It rests where it was placed, shoots up at 4
// pixels a step when the nearest player passes above, stops at a ceiling with the thud, shake and
// puffs, sits 60 steps and sinks back a pixel a step. Its Create, touch and Draw are the crusher's.
#include "Crushers_Shared.h"
#include "../actors/Actors_Shared.h"

using namespace enemies;

namespace {
constexpr int kResting = kCrusherWaiting, kShooting = kCrusherMoving, kStuck = kCrusherStopped,
              kSinking = kCrusherReturning;
constexpr double kShootSpeed = -4;

// The line along its top edge meets a ceiling: any solid, or a solid tile where no ceiling slope
// also meets it.
bool TopMeetsCeiling(txl::Instance self) {
    auto meets = [&](const Value& what) {
        return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, what, true,
                                        false}) != kNoone;
    };
    return meets(obj::obj_solid) || (meets(obj::obj_tilesolid) && !meets(obj::obj_slopeparent_ceiling));
}
}  // namespace

// The grey switch turns it into a coin, launched downward (the enemy parent's goes up).
TXL_EVENT(obj_slabbo_up, Step_1) { actors::GreySwitchCoin(self, 4); }

// The way back: a pixel a step down, through anything.
TXL_EVENT(obj_slabbo_up, Alarm_0) {
    L(1); self.vspeed = 1;
          self[v::ready] = kSinking;
}

// The enemy parent's start towards the first player; nothing sets it on a rising crusher.
TXL_EVENT(obj_slabbo_up, Alarm_10) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_slabbo_up, Step_0) {
    L(1); const Value n = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (n != kNoone) bi::audio_listener_position({txl::Of(n).x, txl::Of(n).y, 0});
    L(2); if (self[v::ready] == kResting) {
              if (bi::instance_exists(n).Truthy() && txl::Of(n).x > self.bbox_left - kCrusherTrigger &&
                  txl::Of(n).x < self.bbox_right + kCrusherTrigger && self.y > txl::Of(n).y) {
                  self[v::ready] = kShooting;
                  self.vspeed = kShootSpeed;
                  return;
              }
          }
    L(3); if (self[v::ready] != kShooting) {
              if (self[v::ready] == kSinking && self.y > self.ystart - 1) {
                  self[v::ready] = kResting;
                  self[v::owo] = kCrusherUntouched;
                  self.vspeed = 0;
                  self.y = self.ystart;
              }
    L(4); } else if (TopMeetsCeiling(self)) {
              // Stopped where it is, its top up to one move deep in the ceiling.
              self.vspeed = 0;
              if (n != kNoone) CrusherThud(self, n);
              self[v::ready] = kStuck;
              CrusherPuff(self.bbox_left, self.bbox_bottom);
              CrusherPuff(self.bbox_right, self.bbox_bottom);
              self.alarm[0] = kCrusherSitSteps;
          }
}

// The crusher's faces, alerted by a first player not below it; facing that player.
TXL_EVENT(obj_slabbo_up, Step_2) {
    L(1); CrusherFace(self, [&](txl::Instance p) { return p.y <= self.y; });
    L(2); CrusherFacing(self);
}
