// An island floating in water or lava: in the liquid while any of its box is, so it rises until
// its bottom has left it.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_island, Step_2) {
    L(1); Buoyancy(self, self.bbox_bottom);
    L(2); RiderCarry(self, kFloating);
}
