// A boss for the goal orb's tests until the bosses land: only what the boss parent's Destroy
// leaves behind, the orb hopping out 8 left of and 16 above the boss.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_lo_boss, Destroy_0) {
    L(1); const Value orb = scr::instance_create({self.x - 8, self.y - 16, obj::obj_orb});
          txl::Of(orb).vspeed = -3;
}
