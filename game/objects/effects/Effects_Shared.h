// What the one-shot effects share: the sprites they name, shrinking away and the removal of debris
// that has left the view.
#pragma once

#include "Names.h"
#include "Facade.h"
#include "Facade_Draw.h"

namespace effects {

constexpr int kWhite = 0xFFFFFF;
constexpr int kNormal = 0, kAdditive = 1;  // blend modes
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;

// Shrinks by `step` a step; gone once the scale is below a step (the runtime's comparison counts a
// scale within its epsilon of `step` as equal, so the last drawn scale is `step`).
inline void Shrink(txl::Instance self, double step) {
    self[v::scale] -= step;
    if (self[v::scale] < step) bi::instance_destroy();
}

// The sprite at its frame on whole pixels, at the instance's own scale.
inline void DrawScaled(txl::Instance self, const Value& colour) {
    bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale], self[v::scale], 0,
                         colour, 1});
}

// The area of view_current's camera, where the view is kept: camera_get_view_x(view_get_camera(
// view_current)) and the other three sides, in one call.
inline txl::ViewArea CurrentViewArea() { return txl::CurrentViewCameraArea(bi::view_get_camera); }

// A value of view_current's area (kViewX to kViewH), read from its camera as __view_get reads it,
// without a script call: weather and debris ask for it once or twice each a step.
inline Value CurrentView(int what) {
    const txl::ViewArea view = CurrentViewArea();
    switch (what) {
        case kViewX: return view.x;
        case kViewY: return view.y;
        case kViewW: return view.width;
        default: return view.height;
    }
}

// Debris goes once it is `margin` beyond the left, right or bottom edge of the current view; above
// the top it lives on and falls back.
inline void RemoveBelowOrBeside(txl::Instance self, double margin) {
    const Value vx = CurrentView(kViewX), vy = CurrentView(kViewY);
    if (self.x < vx - margin) bi::instance_destroy();
    else if (self.x > vx + CurrentView(kViewW) + margin) bi::instance_destroy();
    else if (self.y > vy + CurrentView(kViewH) + margin) bi::instance_destroy();
}

// The working surface goes with its owner (Clean Up runs for a destroyed instance and for each
// instance its room takes with it when it ends).
inline void FreeWorkingSurface(txl::Instance self) {
    if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
    self[v::surf] = -1;
}

}  // namespace effects
