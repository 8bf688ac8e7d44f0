// A spin star: shrinks from full size and goes in its 20th step.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_spinstar, Create_0) { L(1); self[v::scale] = 1; }

TXL_EVENT(obj_spinstar, Step_0) { L(1); Shrink(self, 0.05); }

TXL_EVENT(obj_spinstar, Draw_0) { L(1); DrawScaled(self, kWhite); }
