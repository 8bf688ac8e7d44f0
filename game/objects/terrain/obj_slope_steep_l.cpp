// A 45-degree slope high on its left; it brakes a player climbing it.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_steep_l, Create_0) { L(1); SlopeValues(self, 0.15, 0, 0, 16, 16); }

// Climbing goes to the left.
TXL_EVENT(obj_slope_steep_l, Step_0) { L(1); BrakeClimbers(self, -1); }
