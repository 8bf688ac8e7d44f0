// What game code may ask of the current draw before it draws: whether a rectangle can show at
// all, so a helper that tiles or repeats pieces can leave out those that would reach no pixel.
#pragma once

namespace txl {

// Whether anything of the room rectangle from (left, top) to (right, bottom) may show in the
// current pass (the view or surface drawn to, under the world matrix, at the current depth):
// false only when it lies wholly outside; true while culling is off or a shader is set.
bool RectMayShow(double left, double top, double right, double bottom);

}  // namespace txl
