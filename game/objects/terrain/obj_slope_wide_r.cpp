// A wide slope high on its right, up 16 pixels over 64.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_wide_r, Create_0) { L(1); SlopeValues(self, -0.0325, 0, 16, 64, 0); }
