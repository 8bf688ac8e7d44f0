// The ice block with a coin inside: a fireball, a fire brother's fireball, a fire bar or a plant's
// fireball melts it and leaves the coin standing where it was.
#include "Ice_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_iceblock_coin, Create_0) {
    L(1); FrozenCreate(self);
    L(2); self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
}

TXL_EVENT(obj_iceblock_coin, Destroy_0) { L(1); RemoveSlipperyMarker(self); }

TXL_EVENT(obj_iceblock_coin, Alarm_0) { L(1); self.image_speed = kGlintSpeed; }

// At the end of the step, so the fire's moves of this step count.
TXL_EVENT(obj_iceblock_coin, Step_2) { L(1); MeltTests(self, obj::obj_coin, true); }

TXL_EVENT(obj_iceblock_coin, Other_7) { L(1); GlintOver(self); }
