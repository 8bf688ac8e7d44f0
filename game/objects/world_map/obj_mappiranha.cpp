// A plant on the map that only moves its leaves.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_mappiranha, Create_0) { L(1); self.image_speed = 0.15; }
