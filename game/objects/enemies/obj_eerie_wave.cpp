// The drifting ghost that bobs 16 pixels about its placed height while it flies, from the step it
// wakes on.
#include "Enemies_Shared.h"

namespace {
constexpr double kWaveRate = 0.0675, kWaveHeight = 16;
}  // namespace

TXL_EVENT(obj_eerie_wave, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::timer] = 0;
}

// Set from the placed height, never added up, so it cannot drift off it.
TXL_EVENT(obj_eerie_wave, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.hspeed != 0) {
              self.y = self.ystart + bi::sin(self[v::timer] * kWaveRate) * kWaveHeight;
              self[v::timer] += 1;
          }
}
