// A tide trigger: the first touch of a player removes it, and its going eases every tide to its
// height `dest_y` over `dur` steps. Placed triggers give both in their creation code.
#include "Hazards_Shared.h"

TXL_EVENT(obj_tideflow, Create_0) {
    L(1); self[v::dest_y] = 0;
    L(2); self[v::dur] = 30;
}

TXL_EVENT(obj_tideflow, Destroy_0) {
    L(1); TXL_WITH(Value(obj::obj_water_tides))
              scr::TweenEasyMove({self.x, self.y, self.x, other[v::dest_y], 0, other[v::dur], G[v::EaseOutSine]});
}

TXL_COLLISION(obj_tideflow, obj_playerparent) { L(1); bi::instance_destroy(); }
