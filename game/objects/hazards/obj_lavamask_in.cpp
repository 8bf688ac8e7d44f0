// A single still piece of lava texture, drawn as it is.
#include "Hazards_Shared.h"

TXL_EVENT(obj_lavamask_in, Create_0) { L(1); self.image_speed = 0; }
