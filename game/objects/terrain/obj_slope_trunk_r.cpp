// A small 45-degree slope high on its right; it brakes a player climbing it.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_trunk_r, Create_0) { L(1); SlopeValues(self, -0.15, 0, 8, 8, 0); }

// Climbing goes to the right.
TXL_EVENT(obj_slope_trunk_r, Step_0) { L(1); BrakeClimbers(self, 1); }
