// The line saw's spinning blade: bounced off from above on a spin jump or the mount, hurts otherwise.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_engine_blade, Create_0) { L(1); self.image_speed = 0.3; }

TXL_COLLISION(obj_engine_blade, obj_playerparent) { L(1); SpinBounceContact(self, other); }
