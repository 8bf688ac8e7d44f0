// The steepest slope, high on its left, down 32 pixels over 16; it pushes a player standing on it down to the right.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_steeper_l, Create_0) { L(1); SlopeValues(self, 0.3, 0, 0, 16, 32); }

TXL_EVENT(obj_slope_steeper_l, Step_0) { L(1); PushDownhill(self, 1); }
