// A projectile for the hit tests: it counts its own hit reactions (user event 0).
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_shot_test, Create_0) { L(1); self[v::hurts] = 0; }
TXL_EVENT(obj_shot_test, Other_10) { L(1); self[v::hurts] += 1; }
