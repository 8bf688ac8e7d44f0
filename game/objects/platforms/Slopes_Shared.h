// What the moving slope platforms share: a 32 x 32 slope gliding 80 pixels out along its own
// surface and back, resting at each end, snapped to the exact end at every stop. `sense` is the
// glide's sideways sign going out (1 to the right, -1 to the left). Alarms 0, 1 and 2 arm a higher
// index, which this runner counts once in the arming step: each glide lasts 159 steps, the rest
// out 119 and the rest home the full 120, a cycle of 557 steps.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace platforms {
constexpr int kSlopeRest = 120, kSlopeGlide = 160;
constexpr double kSlopeReach = 80, kSlopeSpeed = 0.5;
constexpr int kWhite = 16777215;

// Rest at home over: out and down along the surface.
inline void SlopeGlideOut(txl::Instance self, double sense) {
    self.hspeed = sense * kSlopeSpeed;
    self.vspeed = kSlopeSpeed;
    self.alarm[1] = kSlopeGlide;
}
// Out: stopped exactly at the far end.
inline void SlopeArriveOut(txl::Instance self, double sense) {
    self.speed = 0;
    self.x = self.xstart + sense * kSlopeReach;
    self.y = self.ystart + kSlopeReach;
    self.alarm[2] = kSlopeRest;
}
// Rest at the far end over: back up along the surface.
inline void SlopeGlideBack(txl::Instance self, double sense) {
    self.hspeed = -sense * kSlopeSpeed;
    self.vspeed = -kSlopeSpeed;
    self.alarm[3] = kSlopeGlide;
}
// Home: stopped exactly at the start.
inline void SlopeArriveHome(txl::Instance self) {
    self.speed = 0;
    self.x = self.xstart;
    self.y = self.ystart;
    self.alarm[0] = kSlopeRest;
}

// Frame 0, at its exact position: the parent keeps the frame index at 1.
inline void SlopeDraw(txl::Instance self) {
    bi::draw_sprite_ext({self.sprite_index, 0, self.x, self.y, 1, 1, 0, kWhite, 1});
}
}  // namespace platforms
