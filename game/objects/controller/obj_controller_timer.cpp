// The timer that paces the controller's underwater sound filter.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

// ---- The timer: stop[0] is true when a new change of the underwater filter may start -----------

TXL_EVENT(obj_controller_timer, Create_0) { L(1); self[v::stop][0] = true; }

TXL_EVENT(obj_controller_timer, Alarm_0) {
    L(1); if (Value(self[v::stop][0]) == false) self[v::stop][0] = true;
}
