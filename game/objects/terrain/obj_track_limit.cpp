// The end of a line: an animated marker the line guide stops at.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_track_limit, Create_0) { L(1); self.image_speed = 0.15; }
