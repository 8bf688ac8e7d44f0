// A single animated piece of sloped lava texture, drawn as it is.
#include "Hazards_Shared.h"

TXL_EVENT(obj_lavamask_slope_l, Create_0) { L(1); self.image_speed = 0.1; }
