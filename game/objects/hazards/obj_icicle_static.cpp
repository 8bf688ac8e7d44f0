// An icicle that never falls: its top is a one-way floor, and touching it anywhere else hurts.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_icicle_static, Create_0) { L(1); scr::instance_create({self.x, self.y, obj::obj_semisolid}); }

// Feet no more than 5 pixels below its top stand on it.
TXL_COLLISION(obj_icicle_static, obj_playerparent) {
    L(1); if (other.bbox_bottom > self.yprevious + 5) TXL_WITH(other) bi::event_user(kHurt);
}
