// A music note from a note block: one of two frames, a random pastel tint, falling and shrinking
// away in 40 steps.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_note, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::choose({0, 1});
    L(3); self[v::scale] = 1;
    L(4); self.image_blend = bi::merge_colour({bi::make_colour_hsv({bi::random(255), 255, 255}), kWhite, 0.5});
    L(5); self.gravity = 0.1;
}

TXL_EVENT(obj_note, Step_0) { L(1); Shrink(self, 0.025); }

TXL_EVENT(obj_note, Draw_0) { L(1); DrawScaled(self, self.image_blend); }
