// A pipe mouth. Walking right into the mouth on the pipe's left side, on the ground.
#include "Warp_Pipes.h"

using namespace level_control;

namespace {
constexpr PipeMouth kLeftMouth{kRightAction, -2, 0, -2, 31, Grounded, false, -5, 16, 0, false};
}  // namespace

TXL_EVENT(obj_warpleft, Create_0) { PipeDefaults(self); }

TXL_EVENT(obj_warpleft, Step_0) { PipeEntry(self, kLeftMouth); }
