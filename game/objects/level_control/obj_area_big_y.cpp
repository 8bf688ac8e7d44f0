// A palace-switch outline that becomes a big question block holding a mushroom once its switch was pressed.
#include "Palace_Areas.h"

using namespace level_control;

TXL_EVENT(obj_area_big_y, Create_0) { PalaceBlock(self, v::palaceswitch_y, obj::obj_qblock_big, 5); }
