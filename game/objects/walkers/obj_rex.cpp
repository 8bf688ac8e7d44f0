// The rex: a walker that takes two stomps. The first squashes it into a short form walking twice
// as fast; the second flattens it as the enemy parent does. It walks off ledges.
#include "Rex_Shared.h"

using namespace walkers;

TXL_EVENT(obj_rex, Create_0) { RexCreate(self, kRex); }

TXL_EVENT(obj_rex, Alarm_1) { RexGrowShort(self, kRex); }

TXL_EVENT(obj_rex, Other_11) { RexStomped(self, kRex); }

TXL_EVENT(obj_rex, Draw_0) { CommonDraw(self); }
