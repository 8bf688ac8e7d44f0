// The death block: an animated block; what touching it does is its collision group's.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_deathblock, Create_0) { L(1); self.image_speed = 0.1; }
