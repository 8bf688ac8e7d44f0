// A crate floating in water or lava: only its top 16 rows count as in the liquid, so it rides
// with most of itself under the surface.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_crate, Step_2) {
    L(1); Buoyancy(self, self.bbox_top + 16);
    L(2); RiderCarry(self, kFloating);
}
