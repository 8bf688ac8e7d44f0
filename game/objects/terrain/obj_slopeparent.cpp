// The parent of the ten slopes: queries against it find every kind. Its own segment has no length.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_slopeparent, Create_0) { L(1); SlopeValues(self, 0, 0, 0, 0, 0); }

// Frame 1 holds the mask the movers test.
TXL_EVENT(obj_slopeparent, Step_0) { L(1); self.image_index = 1; }
