// A pipe mouth. Walking right into the mouth on the pipe's left side, on the ground.
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warpleft, Create_0) { PipeDefaults(self); }

TXL_EVENT(obj_warpleft, Step_0) { PipeEntry(self, kLeftMouth); }
