// The parent of the platforms that move by their speed: the moving semisolid's carrying, then the
// direction markers under it steer it.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform, Step_2) {
    L(1); bi::event_inherited();
    L(2); SteerByMarkers(self);
}
