// On to the next room in the room order, three seconds in.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_timerx, Create_0) { L(1); self.alarm[0] = 180; }

TXL_EVENT(obj_timerx, Alarm_0) { L(1); bi::room_goto_next(); }
