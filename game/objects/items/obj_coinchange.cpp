// A coin on stand-by: when its alarm runs it becomes a plain coin turning in step with the first
// coin of the room (itself when it is the only one).
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_coinchange, Alarm_0) {
    L(1); const Value coin = scr::instance_create({self.x, self.y, obj::obj_coin});
    L(2); txl::Of(coin).image_index = txl::Of(Value(obj::obj_coin)).image_index;
    L(3); bi::instance_destroy();
}
