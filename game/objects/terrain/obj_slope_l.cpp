// A slope high on its left, down 16 pixels over 32.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slope_l, Create_0) { L(1); SlopeValues(self, 0.075, 0, 0, 32, 16); }
