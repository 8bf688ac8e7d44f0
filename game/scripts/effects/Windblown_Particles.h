// What the windblown-particles effect's files share beside the methods the constructor binds.
#pragma once

#include "Facade.h"

namespace windblown {
// π and 2π: a blower's turning speed and direction are radians.
inline constexpr double kHalfTurn = 3.141592653589793;
inline constexpr double kTurn = 2 * kHalfTurn;
// The colour and alpha at age fraction a of a record's own stops (cols, alphas) along the
// effect's stop positions and distances (the particle or the trail arrays).
struct GradientColour {
    txl::Value colour, alpha;
};
GradientColour GradientAt(const txl::Value& pos, const txl::Value& dist, const txl::Value& cols,
                          const txl::Value& alphas, const txl::Value& a);
// The blower update of a step: the visible area, the step's time and the view's horizontal speed.
void UpdateBlowers(txl::Instance self, const txl::Value& minx, const txl::Value& maxx, const txl::Value& miny,
                   const txl::Value& maxy, const txl::Value& dt, const txl::Value& vvx);
// Where a step placed the force grid: its top-left corner and its cells.
struct ForceGrid {
    txl::Value gleft, gtop, cellw, cellh;
};
struct Force {
    txl::Value x, y;
};
// The force of the grid at (x, y), bilinear between the ring cells around it.
Force ForceAt(txl::Instance self, const ForceGrid& g, const txl::Value& x, const txl::Value& y);
// sprwidth and sprheight from param_sprite, -1 each for a sprite that is none.
void SpriteSize(txl::Instance self);
}  // namespace windblown
