// What the weather makers share: a particle spawned just above the view, anywhere in a band one
// game-view width wider than the view on each side (drops drift left as fast as they fall).
#pragma once

#include "Effects_Shared.h"

namespace effects {

// The view is read afresh for each particle; the depth is drawn after the particle's Create.
inline Value SpawnAboveView(txl::Instance self, int object, double nearest, double farthest) {
    const txl::ViewArea view = CurrentViewArea();
    const Value vx = view.x;
    const Value left = vx - G[v::gw];
    const Value right = vx + view.width + G[v::gw];
    const Value particle = scr::instance_create({bi::random_range({left, right}), view.y - 5, object});
    TXL_WITH(particle) self.depth = bi::round(bi::random_range({nearest, farthest}));
    return particle;
}

// Below the view by more than its width (not its height): the particle has fallen out of play.
inline bool FallenOutOfPlay(txl::Instance self) {
    const txl::ViewArea view = CurrentViewArea();
    return self.y > view.y + view.width;
}

}  // namespace effects
