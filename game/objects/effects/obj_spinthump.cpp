// The thump where a hit lands: plays once and goes.
#include "Effects_Shared.h"

TXL_EVENT(obj_spinthump, Create_0) { L(1); self.image_speed = 0.5; }

TXL_EVENT(obj_spinthump, Other_7) { L(1); bi::instance_destroy(); }
