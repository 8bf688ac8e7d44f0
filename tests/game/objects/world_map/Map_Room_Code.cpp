// The creation code of the world-map test room's two panels: a plain level whose normal exit
// opens to the right, and a ghost house.
#include "Names.h"
#include "Facade.h"

#define WM_ROOM_CODE(n) TXL_EVENT_FUNCTION_(rm_wm_map_##n, , "txl_RoomCC_rm_wm_map_" #n "_Create")

WM_ROOM_CODE(0) {
    L(1); self[v::levelname] = "MEADOW";
          self[v::levelid] = 1;
          self[v::normalexit] = 4;
          self[v::target] = bi::asset_get_index("rm_wm_level");
}

WM_ROOM_CODE(1) {
    L(1); self[v::levelname] = "OLD MANOR";
          self[v::levelid] = 2;
          self.sprite_index = bi::asset_get_index("spr_levelpanel_ghost");
}
