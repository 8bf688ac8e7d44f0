// The actor physics' vertical stage (landing, slopes, gravity, ceilings), shared by the physics
// parent and the children whose own stage differs from it only in a few rules.
#pragma once

#include "Facade.h"

namespace actors {
struct VerticalRules {
    // Feet below the origin when snapping onto a one-way platform; negative: the sprite's own.
    double foot = -1;
    // A moving one-way platform under the feet counts as ground.
    bool movingPlatformsAreGround = true;
    // Bouncy and carried objects bounce on landing and bump the blocks they are thrown into.
    bool carried = true;
};
inline constexpr VerticalRules kActorVertical{};

void VerticalMove(txl::Instance self, const VerticalRules& rules);
}  // namespace actors
