// A landed leaf: lies still, facing right, for 60 to 239 steps.
#include "Effects_Shared.h"

TXL_EVENT(obj_leaf_ground, Create_0) { L(1); self.alarm[0] = bi::random_range({60, 240}); }

TXL_EVENT(obj_leaf_ground, Alarm_0) { L(1); bi::instance_destroy(); }
