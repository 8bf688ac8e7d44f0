// Animates a background slot: every 7 steps the slot shows the next image of its frame list.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kBackgroundImage = 2;  // background property
constexpr int kFrameSteps = 7;
}  // namespace

TXL_EVENT(obj_bganimator, Create_0) {
    L(1); self[v::bg_index] = 0;
    L(2); self[v::bg_frame][self[v::bg_index]] = -1;
    L(3); self[v::numb] = 0;
    L(4); self.alarm[0] = 1;
}

TXL_EVENT(obj_bganimator, Alarm_0) {
    L(1); scr::__background_set({kBackgroundImage, self[v::bg_index], self[v::bg_frame][self[v::numb]]});
    L(2); self[v::numb] += 1;
          if (self[v::numb] == bi::array_length_1d(self[v::bg_frame])) self[v::numb] = 0;
    L(3); self.alarm[0] = kFrameSteps;
}
