// An enemy with a platform on its back, made as the game's enemies with a top make theirs.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_terrain_enemy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::mytop] = scr::instance_create({self.x, self.bbox_top, obj::obj_semisolid_moving});
    L(3); txl::Of(self[v::mytop]).image_xscale = 2;
}
