// A pipe mouth that leads along one of three routes, the one its parent chose at the beginning
// of this step; entered as its plain twin, walking left into the mouth on the pipe's right side.
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warpright_branch, Create_0) { BranchDefaults(self); }

TXL_EVENT(obj_warpright_branch, Step_0) { PipeEntry(self, kRightMouth, true); }
