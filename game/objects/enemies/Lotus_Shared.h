// What the lotus plants share: the spitting cycle, with each kind's sprites and pollen ball, and
// the balls' removal once they are well out of view.
#pragma once

#include "Plants_Shared.h"
#include "../actors/Actor_Constants.h"

namespace enemies {
constexpr int kLotusIdle = 180, kLotusWindUp = 120, kLotusSpitting = 60;
constexpr double kLotusWindUpAnimation = 0.5, kLotusAnimation = 0.15;
constexpr double kLotusBallDrop = 4;
constexpr double kLotusBallMargin = 32;

struct LotusSprites {
    int windUp, spitting, idle;
};

// Alarm 0: the wind-up.
inline void LotusWindUp(txl::Instance self, const LotusSprites& sprites) {
    L(1); self.sprite_index = sprites.windUp;
          self.image_speed = kLotusWindUpAnimation;
          self.alarm[1] = kLotusWindUp;
}

// Alarm 1: four balls fanned upward, the outer two at 30 degrees off level at 1 a step, the inner
// two at 60 at 0.75, from 4 pixels below its origin.
inline void LotusSpit(txl::Instance self, const LotusSprites& sprites, int32_t ball) {
    L(1); self.sprite_index = sprites.spitting;
          self.image_speed = kLotusAnimation;
          self.alarm[2] = kLotusSpitting;
    L(2); const double fan[][2] = {{30, 1}, {60, 0.75}, {120, 0.75}, {150, 1}};
          for (const auto& [direction, speed] : fan) {
              const Value spat = scr::instance_create({self.x, self.y + kLotusBallDrop, ball});
              TXL_WITH(spat) bi::motion_set({direction, speed});
          }
}

// Alarm 2: idle until the next wind-up.
inline void LotusRest(txl::Instance self, const LotusSprites& sprites) {
    L(1); self.sprite_index = sprites.idle;
          self.alarm[0] = kLotusIdle;
}

// Gone more than 32 pixels past view 0 to a side or below, and above too for the kinds that say so.
inline void LotusBallOutOfView(txl::Instance self, bool above) {
    const Value left = scr::__view_get({actors::kViewX, 0}), top = scr::__view_get({actors::kViewY, 0});
    const Value width = scr::__view_get({actors::kViewW, 0}), height = scr::__view_get({actors::kViewH, 0});
    if (self.x < left - kLotusBallMargin || (above && self.y < top - kLotusBallMargin) ||
        self.x > left + width + kLotusBallMargin || self.y > top + height + kLotusBallMargin)
        bi::instance_destroy();
}
}  // namespace enemies
