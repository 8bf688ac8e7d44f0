// The steepest slope, high on its right, up 32 pixels over 16; it pushes a player standing on it down to the left.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_steeper_r, Create_0) { L(1); SlopeValues(self, -0.3, 0, 32, 16, 0); }

TXL_EVENT(obj_slope_steeper_r, Step_0) { L(1); PushDownhill(self, -1); }
