// A palace-switch outline that becomes a big question block holding a feather once its switch was pressed.
#include "Palace_Areas.h"

using namespace level_control;

TXL_EVENT(obj_area_big_g, Create_0) { PalaceBlock(self, v::palaceswitch_g, obj::obj_qblock_big, 8); }
