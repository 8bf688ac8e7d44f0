// A pipe mouth. Jumping up into the mouth and holding up; a big or mounted player starts lower and rises for longer.
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warpbottom, Create_0) { PipeDefaults(self); }

TXL_EVENT(obj_warpbottom, Step_0) { PipeEntry(self, kBottomMouth); }
