// What is left of a bolt lift that ran off its bolt: it falls, at 4 a step at most, out of the room.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_boltlift_fall, Create_0) { L(1); self.gravity = 0.15; }

TXL_EVENT(obj_boltlift_fall, Step_0) {
    L(1); if (self.vspeed > 4) {
              self.vspeed = 4;
              self.gravity = 0;
          }
    L(2); if (self.bbox_top > txl::BuiltinGlobal(v::room_height) + 32) bi::instance_destroy();
}
