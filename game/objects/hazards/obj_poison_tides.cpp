// A poison tide: the lava tide's motion over a poison lava, violet lights, no blobs, drawn faint
// and without a glow.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_poison_tides, Create_0) {
    L(1); TideLook(self);
    L(2); self.alarm[0] = kRestSteps;
    L(3); self[v::lava] = MakeTideLava(self, kPoisonSprite);
    L(4); MakeTideLights(self, Violet());
}

TXL_EVENT(obj_poison_tides, Draw_0) { L(1); DrawTide(self, self.image_alpha * 0.6); }
