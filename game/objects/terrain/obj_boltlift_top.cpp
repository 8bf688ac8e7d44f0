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

// The rider's feet on the surface, along with what the lift moved the piece this step, and a
// pixel out of a wall beside it. A rider counts as over the piece where the piece was when the
// step began too: so the piece coming back up at the end of a dip takes its rider up with it
// rather than rising through it.
TXL_EVENT(obj_boltlift_top, Step_2) {
    L(1); const Value p = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                                                   obj::obj_playerparent, false, false});
          if (p == kNoone) return;
          txl::Instance player = txl::Of(p);
    L(2); if (!(player.y < bi::max({self.y, self.yprevious}) - 11)) return;
    L(3); if (player[v::state] == terrain::kAirborne) return;
    L(4); player.y = bi::ceil(self.bbox_top - 16);
          player.x += self.x - self.xprevious;
    L(5); terrain::PushOutOfWalls(p, true);
}
