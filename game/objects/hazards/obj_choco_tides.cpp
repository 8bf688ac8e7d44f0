// A chocolate tide: the lava tide's motion, glow and drawing over a chocolate lava, without lights
// or blobs.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_choco_tides, Create_0) {
    L(1); TideLook(self);
    L(2); self.alarm[0] = kRestSteps;
    L(3); self[v::lava] = MakeTideLava(self, kChocolateSprite);
}
