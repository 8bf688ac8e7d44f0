// The parent of the platforms that move by their speed: the moving semisolid's carrying, then the
// direction markers under it steer it.
#include "Platforms_Shared.h"

namespace {
constexpr double kSteer = 0.0324;
}  // namespace

// The strip is 16 rows from y down, whatever the sprite's top; one marker a step, first up, then
// down, left and right, and the speed it gives is not limited.
TXL_EVENT(obj_platform, Step_2) {
    L(1); bi::event_inherited();
    L(2); auto meets = [&](int marker) {
              return bi::collision_rectangle({self.bbox_left, self.y, self.bbox_right, self.y + 15, marker, false,
                                              false})
                  .Truthy();
          };
          if (meets(obj::obj_up))
              self.vspeed -= kSteer;
          else if (meets(obj::obj_down))
              self.vspeed += kSteer;
          else if (meets(obj::obj_left))
              self.hspeed -= kSteer;
          else if (meets(obj::obj_right))
              self.hspeed += kSteer;
}
