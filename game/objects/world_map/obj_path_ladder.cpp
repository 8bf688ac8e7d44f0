// A ladder piece: a path piece with a half-size climbing area beside its origin.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_path_ladder, Create_0) {
    L(1); bi::event_inherited();
    L(2); const Value climb = scr::instance_create({self.x + 4, self.y, obj::obj_climb});
          txl::Of(climb).image_xscale = 0.5;
          txl::Of(climb).image_yscale = 0.5;
}
