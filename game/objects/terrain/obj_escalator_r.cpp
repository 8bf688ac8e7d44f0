// An escalator section high on its right that carries riders right, up its steep slope.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_escalator_r, Create_0) { L(1); EscalatorPiece(self, 0.2, obj::obj_slope_steep_r); }
