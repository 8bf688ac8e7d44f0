// Scripts of the actor physics.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// True while the line one pixel under the caller's feet, four pixels wide about its x, touches a
// slope, standing or moving.
TXL_SCRIPT(player_inslope) {
    L(1); if (bi::collision_rectangle({self.x - 2, self.bbox_bottom + 1, self.x + 2, self.bbox_bottom + 1,
                                       obj::obj_slopeparent, true, false}).Truthy())
              return true;
    L(2); if (bi::collision_rectangle({self.x - 2, self.bbox_bottom + 1, self.x + 2, self.bbox_bottom + 1,
                                       obj::obj_slopeparent_move, true, false}).Truthy())
              return true;
    L(3); return false;
}
TXL_SCRIPT_ASSET(player_inslope, player_inslope)
