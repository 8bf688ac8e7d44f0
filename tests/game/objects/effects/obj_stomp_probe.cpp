// An enemy's stand-in under a stomp: it counts the steps in which it touched one.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_stomp_probe, Create_0) { L(1); self[v::stomps_felt] = 0; }

TXL_COLLISION(obj_stomp_probe, obj_stomp) { L(1); self[v::stomps_felt] += 1; }
