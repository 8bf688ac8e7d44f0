// The parent of moving slope platforms: it carries a player on its line along x; the player's own
// slope following keeps it on the line. Children set the segment after inheriting the Create.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slopeparent_move, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 1;
    L(3); self[v::slope_x1] = 0;
          self[v::slope_y1] = 0;
          self[v::slope_x2] = 0;
          self[v::slope_y2] = 0;
}

TXL_EVENT(obj_slopeparent_move, Step_0) { L(1); self.image_index = 1; }

// Whatever the player's state, as long as it is not rising and its feet are above the bottom edge.
TXL_EVENT(obj_slopeparent_move, Step_2) {
    L(1); Value rider = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right,
                                                 self.bbox_bottom + 4, obj::obj_playerparent, true, false});
          if (!rider.Truthy()) return;
    L(2); txl::Instance r = txl::Of(rider);
          if (r.vspeed >= 0 && r.bbox_bottom < self.bbox_bottom) {
              r.x += self.x - self.xprevious;
              PushOutOfWalls(rider, true);
          }
}
