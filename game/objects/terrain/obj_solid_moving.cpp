// A moving solid block: it carries as a moving platform does, and shoves a player its leading
// edge sweeps into this step along by its own horizontal speed.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

// The test is one diagonal line across the swept strip; the shove checks no walls and gives every
// player the first one's x plus the block's speed.
TXL_EVENT(obj_solid_moving, Step_2) {
    L(1); bi::event_inherited();
    L(2); bool shove = false;
          if (self.hspeed < 0) {
              shove = bi::collision_line({self.bbox_left + self.hspeed, self.bbox_top, self.bbox_left, self.bbox_bottom,
                                          obj::obj_playerparent, false, false})
                          .Truthy();
          } else if (L(3), self.hspeed > 0) {
              shove = bi::collision_line({self.bbox_right, self.bbox_top, self.bbox_right + self.hspeed, self.bbox_bottom,
                                          obj::obj_playerparent, false, false})
                          .Truthy();
          }
    L(4); if (shove) {
              const Value x = txl::Of(Value(obj::obj_playerparent)).x + self.hspeed;
              TXL_WITH(Value(obj::obj_playerparent)) self.x = x;
          }
}
