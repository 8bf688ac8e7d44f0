// The ice block with a muncher plant inside: fireballs and fire bars melt it and leave the plant
// in its place; a plant's fireball does not.
#include "Ice_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_iceblock_muncher, Create_0) {
    L(1); FrozenCreate(self);
    L(2); self[v::terrain] = 0;
          self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
}

TXL_EVENT(obj_iceblock_muncher, Destroy_0) { L(1); RemoveSlipperyMarker(self); }

TXL_EVENT(obj_iceblock_muncher, Alarm_0) { L(1); self.image_speed = kGlintSpeed; }

// At the end of the step, so the fire's moves of this step count.
TXL_EVENT(obj_iceblock_muncher, Step_2) { L(1); MeltTests(self, obj::obj_muncher, false); }

TXL_EVENT(obj_iceblock_muncher, Other_7) { L(1); GlintOver(self); }
