// A ghost-house floor: it patrols sideways one pixel a step between direction markers; its parent
// carries whoever stands on it.
#include "Names.h"
#include "Facade.h"

// Towards the player: left when there is none, right when it is level with the floor.
TXL_EVENT(obj_ghostfloor, Create_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.hspeed = -1;
          } else if (L(2), txl::Of(Value(obj::obj_playerparent)).x < self.x) {
              self.hspeed = -1;
          } else {
    L(3);     self.hspeed = 1;
          }
}

// The two marker strips differ: a right marker is looked for in the floor's first column and the
// one before it, a left marker from the origin to 33 pixels right of it. A right marker wins.
TXL_EVENT(obj_ghostfloor, Step_0) {
    L(1); if (bi::collision_rectangle({self.x - 1, self.y, self.x, self.y + 15, obj::obj_right, false, false}).Truthy()) {
              self.hspeed = 1;
          } else if (L(2), bi::collision_rectangle({self.x + 33, self.y, self.x, self.y + 15, obj::obj_left, false, false})
                               .Truthy()) {
              self.hspeed = -1;
          }
}
