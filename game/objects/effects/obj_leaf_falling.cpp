// A leaf sinking slowly and swinging from side to side, a swing an animation cycle; it lands on the
// first one-way platform below it and lies there as a ground leaf.
#include "Effects_Shared.h"

TXL_EVENT(obj_leaf_falling, Create_0) {
    L(1); self.vspeed = bi::random_range({0.3, 1});
    L(2); self[v::scale] = bi::random_range({0.3, 1});
    L(3); self.hspeed = 1;
    L(4); self.image_speed = bi::random_range({0.3, 1});
}

// The leaf faces the way it drifts; the ground leaf stands on the platform's origin.
TXL_EVENT(obj_leaf_falling, Step_0) {
    L(1); self.image_xscale = bi::sign(self.hspeed) * self[v::scale];
          self.image_yscale = self[v::scale];
    L(2); if (bi::place_meeting({self.x, self.bbox_bottom, obj::obj_semisolid}).Truthy()) {
              const Value platform = bi::instance_place({self.x, self.bbox_bottom, obj::obj_semisolid});
              bi::instance_destroy();
              const Value ground = scr::instance_create({self.x, txl::Of(platform).y, obj::obj_leaf_ground});
              TXL_WITH(ground) {
                  self.image_xscale = other[v::scale];
                  self.image_yscale = other[v::scale];
              }
          }
}

TXL_EVENT(obj_leaf_falling, Other_7) { L(1); self.hspeed = -self.hspeed; }
