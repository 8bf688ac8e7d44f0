// What the two urchins share: their enemy flags, their sprite cycle (the spiny sprite for 30
// steps, then the other for 60 to 180) and their plain draw.
#pragma once

#include "Enemies_Shared.h"

namespace urchins {
using enemies::kWhite;

constexpr int kSpinySprite = 1501, kRestSprite = 1502;
constexpr int kSpinySteps = 30, kRestSteps = 60, kRestSpread = 120, kFirstSwitch = 60;
constexpr double kPace = 0.5;

// The parent's Create, the flags (only the swimming flag differs between the two), the first
// sprite switch and the wait before the first move.
inline void UrchinCreate(txl::Instance self, double swimming, int firstMove) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self.image_speed = 0.09;
          self[v::deathsprite] = kSpinySprite;
          self[v::swimming] = swimming;
    L(3); self.alarm[0] = kFirstSwitch;
          self.alarm[10] = firstMove;
}

// Alarm 0. This runner lowers alarm 1, set here, once in this same step, so the spiny sprite
// shows for 29 steps of the 30 it stores.
inline void ShowSpines(txl::Instance self) {
    L(1); self.sprite_index = kSpinySprite;
          self.alarm[1] = kSpinySteps;
}

// Alarm 1.
inline void HideSpines(txl::Instance self) {
    L(1); self.sprite_index = kRestSprite;
          self.alarm[0] = kRestSteps + bi::round(bi::random(kRestSpread));
}

// Not mirrored, not turned, opaque.
inline void UrchinDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
}  // namespace urchins
