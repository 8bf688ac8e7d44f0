// An animated prop nothing creates from code.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_propeller, Create_0) { L(1); self.image_speed = 0.3; }
