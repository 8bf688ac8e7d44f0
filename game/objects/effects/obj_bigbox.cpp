// A big box of the scenery: it keeps the frame it came with.
#include "Effects_Shared.h"

TXL_EVENT(obj_bigbox, Create_0) { L(1); self.image_speed = 0; }
