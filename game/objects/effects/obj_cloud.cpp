// A cloud puff: shrinks where it stands and goes in its 40th step.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_cloud, Create_0) { L(1); self[v::scale] = 1; }

TXL_EVENT(obj_cloud, Step_0) { L(1); Shrink(self, 0.025); }

TXL_EVENT(obj_cloud, Draw_0) { L(1); DrawScaled(self, kWhite); }
