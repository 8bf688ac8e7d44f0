// A palace-switch outline that becomes a question block holding a mushroom once its switch was pressed.
#include "Palace_Areas.h"

using namespace level_control;

TXL_EVENT(obj_area_y, Create_0) { PalaceBlock(self, v::palaceswitch_y, obj::obj_qblock, 5); }
