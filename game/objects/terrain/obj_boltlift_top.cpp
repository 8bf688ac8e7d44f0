// A bolt lift's top piece, the one-way surface the player stands on: it tells the lift about walls
// at its sides and holds a rider on its surface.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

// A wall on the right counts first; one on the left only without one on the right.
TXL_EVENT(obj_boltlift_top, Step_0) {
    L(1); if (bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                       true, true})
                  .Truthy()) {
              self[v::touchleft] = false;
              self[v::touchright] = true;
    L(2); } else if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_left, self.bbox_bottom,
                                              obj::obj_solid, true, true})
                         .Truthy()) {
              self[v::touchleft] = true;
              self[v::touchright] = false;
          } else {
    L(3);     self[v::touchleft] = false;
              self[v::touchright] = false;
          }
}

// The rider's feet on the surface, and a pixel out of a wall beside it. The piece runs before its
// lift, so it holds the rider where the lift put it the step before. A rider counts as over it, and
// goes along with its move, from where it stood at its own last End Step too: so the piece coming
// back up at the end of a dip takes its rider up rather than rising through him, and a lift that
// moves takes him along.
TXL_EVENT(obj_boltlift_top, Step_2) {
    const Value lastx = self[v::lastx], lasty = self[v::lasty];
    self[v::lastx] = self.x;
    self[v::lasty] = self.y;
    L(1); const Value p = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                                                   obj::obj_playerparent, false, false});
          if (p == kNoone) return;
          txl::Instance player = txl::Of(p);
    L(2); if (!(player.y < bi::max({self.y, lasty}) - 11)) return;
    L(3); if (player[v::state] == terrain::kAirborne) return;
    L(4); player.y = bi::ceil(self.bbox_top - 16);
          player.x += self.x - lastx;
    L(5); terrain::PushOutOfWalls(p, true);
}
