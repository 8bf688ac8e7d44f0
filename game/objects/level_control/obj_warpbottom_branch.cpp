// A pipe mouth that leads along one of three routes, the one its parent chose at the beginning
// of this step; entered as its plain twin, jumping up into the mouth and holding up.
#include "Warp_Pipes.h"

using namespace level_control;

TXL_EVENT(obj_warpbottom_branch, Create_0) { BranchDefaults(self); }

TXL_EVENT(obj_warpbottom_branch, Step_0) { PipeEntry(self, kBottomMouth, true); }
