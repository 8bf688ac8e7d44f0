// The disco light's beam: a small disc and a wide beam hanging from the top centre of the view,
// its lower end sweeping from side to side (448 steps a full sweep).
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kTriangleFan = 6;
constexpr double kSweepStep = 0.75;
}  // namespace

TXL_EVENT(obj_light_disco_gen, Create_0) {
    L(1); self[v::radius] = 0;
    L(2); self[v::ready] = 1;
    L(3); self[v::xx] = 0;
}

// The turn is tested after the move, so the sweep turns at 83.25 and -84.75.
TXL_EVENT(obj_light_disco_gen, Step_0) {
    L(1); self.x = FirstView(kViewX) + FirstView(kViewW) / 2;
          self.y = FirstView(kViewY) + 48;
    L(2); self[v::xx] += bi::sign(self[v::ready]) * kSweepStep;
    L(3); if (self[v::xx] < -84) self[v::ready] = 1;
          else if (self[v::xx] > 83) self[v::ready] = -1;
}

// Drawn relative to the current view on the room-sized light surface, so the beam keeps its place
// in the room while the view moves. The circle precision stays at 64 for everything drawn later.
TXL_EVENT(obj_light_disco_gen, Other_25) {
    L(1); bi::draw_set_circle_precision(64);
    L(2); bi::draw_circle_colour({self.x - CurrentView(kViewX) - 1, self.y - CurrentView(kViewY), 8, self.image_blend,
                                  self.image_blend, false});
    L(3); bi::draw_primitive_begin(kTriangleFan);
          bi::draw_vertex({self.x - CurrentView(kViewX) - 8, self.y - CurrentView(kViewY)});
          bi::draw_vertex({self.x - CurrentView(kViewX) - 92 - self[v::xx],
                           self.y - CurrentView(kViewY) + CurrentView(kViewH) + 32});
          bi::draw_vertex({self.x - CurrentView(kViewX) + 91 - self[v::xx],
                           self.y - CurrentView(kViewY) + CurrentView(kViewH) + 32});
          bi::draw_vertex({self.x - CurrentView(kViewX) + 8, self.y - CurrentView(kViewY)});
          bi::draw_primitive_end();
}
