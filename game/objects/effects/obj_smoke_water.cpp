// The waterfall's splash: plays once and goes.
#include "Effects_Shared.h"

TXL_EVENT(obj_smoke_water, Create_0) { L(1); self.image_speed = 0.2; }

TXL_EVENT(obj_smoke_water, Other_7) { L(1); bi::instance_destroy(); }
