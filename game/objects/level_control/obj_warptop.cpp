// A pipe mouth. Standing on the mouth and pressing down, from anywhere over its middle (there is no ground test).
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warptop, Create_0) { PipeDefaults(self); }

TXL_EVENT(obj_warptop, Step_0) { PipeEntry(self, kTopMouth); }
