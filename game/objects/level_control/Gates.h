// What the count gate and the key gate share: they are solid blocks drawn with their own sprite,
// open with one sound and animation, and leave a puff 16 pixels below their place at its end.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kGateSound = 56;
constexpr double kGateOpening = 0.5;

// The solid block's own Create does not run: its variables are set here, drawn by default.
inline void ClosedGate(txl::Instance self) {
    L(1); self[v::terrain] = 0;
          self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
    L(2); self.image_speed = 0;
          self.image_index = 0;
          self[v::ready] = 0;
}

inline void OpenGate(txl::Instance self) {
    L(1); bi::audio_play_sound({kGateSound, 0, false});
    L(2); self[v::ready] = 1;
    L(3); self.image_speed = kGateOpening;
}

inline void GateGone(txl::Instance self) {
    L(1); scr::instance_create({self.x, self.y + 16, obj::obj_smoke});
    L(2); bi::instance_destroy();
}
}  // namespace level_control
