// A slope high on its right, up 16 pixels over 32.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_r, Create_0) { L(1); SlopeValues(self, -0.075, 0, 16, 32, 0); }
