// A pipe mouth. Walking left into the mouth on the pipe's right side, on the ground.
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warpright, Create_0) { PipeDefaults(self); }

TXL_EVENT(obj_warpright, Step_0) { PipeEntry(self, kRightMouth); }
