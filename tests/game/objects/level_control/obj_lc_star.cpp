// A star for the switch-end tests: only its alarms, which a test sets and reads; it runs none.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_lc_star, Create_0) { L(1); }

TXL_EVENT(obj_lc_star, Alarm_0) { L(1); }

TXL_EVENT(obj_lc_star, Alarm_2) { L(1); }

TXL_EVENT(obj_lc_star, Step_0) { L(1); }
