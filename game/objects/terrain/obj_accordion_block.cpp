// One of the four blocks of an accordion platform. Its frame moves it; the block sorts itself in
// front of or behind its neighbours by its speed, lifts a rider standing on it and shoves the
// player it slides into.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_accordion_block, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 1;
}

// The fast blocks go behind the slow ones; at rest a block keeps its depth.
TXL_EVENT(obj_accordion_block, Step_0) {
    L(1); if (self.speed == 1) {
              self.depth = 1;
          } else if (L(2), self.speed == 0.5) {
              self.depth = 0;
          }
}

// The lift has no foot test: a rider who also stands on a one-way platform is lifted all the same.
// It happens only above the block's start, at a whole vertical speed. The shove needs exactly one
// pixel a step sideways, whatever the lift did.
TXL_EVENT(obj_accordion_block, Step_2) {
    L(1); const Value rider = bi::collision_rectangle(
              {self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4, obj::obj_playerparent, false, false});
          if (rider.Truthy()) {
              txl::Instance p = txl::Of(Value(obj::obj_playerparent));
    L(2);     if (p.bbox_bottom < self.yprevious + 5 && p[v::state] != kAirborne) {
    L(3);         if (self.y < self.ystart && self.vspeed == bi::floor(self.vspeed)) {
    L(4);             const Value top = bi::ceil(self.bbox_top - 16);
                      TXL_WITH(Value(obj::obj_playerparent)) self.y = top;
                  }
              }
          }
    L(5); const bool left = self.hspeed == -1 &&
                            bi::collision_line({self.bbox_left + self.hspeed, self.bbox_top, self.bbox_left, self.bbox_bottom,
                                                obj::obj_playerparent, false, false})
                                .Truthy();
          const bool right = !left && self.hspeed == 1 &&
                             bi::collision_line({self.bbox_right, self.bbox_top, self.bbox_right + self.hspeed,
                                                 self.bbox_bottom, obj::obj_playerparent, false, false})
                                 .Truthy();
    L(6); if (left || right) {
              const Value to = txl::Of(Value(obj::obj_playerparent)).x + self.hspeed;
              TXL_WITH(Value(obj::obj_playerparent)) self.x = to;
          }
}
