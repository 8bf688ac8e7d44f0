// What the weather makers share: a particle spawned just above the view, anywhere in a band one
// game-view width wider than the view on each side (drops drift left as fast as they fall).
#pragma once

#include "Effects_Shared.h"

namespace effects {

// The view is read afresh for each particle; the depth is drawn after the particle's Create.
inline Value SpawnAboveView(txl::Instance self, int object, double nearest, double farthest) {
    const Value camera = CurrentCamera();
    const Value vx = bi::camera_get_view_x(camera);
    const Value left = vx - G[v::gw];
    const Value right = vx + bi::camera_get_view_width(camera) + G[v::gw];
    const Value particle =
        scr::instance_create({bi::random_range({left, right}), bi::camera_get_view_y(camera) - 5, object});
    TXL_WITH(particle) self.depth = bi::round(bi::random_range({nearest, farthest}));
    return particle;
}

// Below the view by more than its width (not its height): the particle has fallen out of play.
inline bool FallenOutOfPlay(txl::Instance self) {
    const Value camera = CurrentCamera();
    return self.y > bi::camera_get_view_y(camera) + bi::camera_get_view_width(camera);
}

}  // namespace effects
