// A moving one-way platform: after everybody has moved, it carries a player standing on its top.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

// Only a platform in motion carries: one moved by writing its position (an enemy's top) does not.
TXL_EVENT(obj_semisolid_moving, Step_2) {
    L(1); if (self.speed == 0) return;
    L(2); Value rider = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                                                 obj::obj_playerparent, false, false});
          if (!rider.Truthy()) return;
    L(3); CarryOnTop(self, rider, self.bbox_top, true);
}
