// A block train's eraser: for two steps it clears the body block of its cell.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_blocktrain_killer, Create_0) { L(1); self.alarm[0] = 2; }

TXL_EVENT(obj_blocktrain_killer, Alarm_0) { L(1); bi::instance_destroy(); }

TXL_COLLISION(obj_blocktrain_killer, obj_blocktrain_middle) {
    L(1); TXL_WITH(other) bi::instance_destroy();
}
