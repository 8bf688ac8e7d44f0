// A palace-switch outline that becomes a plain solid once its switch was pressed.
#include "Palace_Areas.h"

using namespace level_control;

TXL_EVENT(obj_area_r, Create_0) { PalaceSolid(self, v::palaceswitch_r, 1); }
