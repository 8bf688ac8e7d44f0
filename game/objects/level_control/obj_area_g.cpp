// A palace-switch outline that becomes a question block holding its default content once its switch was pressed.
#include "Palace_Areas.h"

using namespace level_control;

TXL_EVENT(obj_area_g, Create_0) { PalaceBlock(self, v::palaceswitch_g, obj::obj_qblock, 0); }
