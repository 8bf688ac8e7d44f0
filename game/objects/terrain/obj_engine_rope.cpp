// A rope hanging from a moving carrier: a player climbing it travels with the carrier, and the
// first climb sets a waiting carrier going.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

// Without a carrier (-1, the rope itself) the rope passes on its own motion.
TXL_EVENT(obj_engine_rope, Create_0) {
    L(1); self[v::parent] = -1;
    L(2); self[v::ison] = 0;
}

// A wall in the climber's box (less its top four rows and its bottom row, one pixel wider to the
// right) holds it where its own climbing put it, on both axes; the rope counts as used all the same.
TXL_COLLISION(obj_engine_rope, obj_playerparent) {
    L(1); txl::Instance p = txl::Of(Value(obj::obj_playerparent));
          if (p[v::state] != kClimbing) return;
    // A carrier that has gone moves nobody.
    L(2); const bool own = self[v::parent] == -1;
          if (!WallIn(p.bbox_left, p.bbox_top + 4, p.bbox_right + 1, p.bbox_bottom - 1, true) &&
              (own || bi::instance_exists(self[v::parent]).Truthy())) {
    L(3);     const txl::Instance carrier = own ? self : txl::Of(self[v::parent]);
              const Value dx = carrier.x - carrier.xprevious, dy = carrier.y - carrier.yprevious;
              const Value x = p.x + dx, y = p.y + dy;
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self.x = x;
                  self.y = y;
              }
          }
    L(4); if (self[v::ison] == 0) self[v::ison] = 1;
}
