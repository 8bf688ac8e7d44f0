// A carried light: it follows its `target` while that exists and keeps its last place once it is
// gone; the carrier destroys it.
#include "Lights_Shared.h"

TXL_EVENT(obj_light_npc, Create_0) {
    L(1); self[v::target] = -4;
    L(2); self[v::radius] = 32;
    L(3); self[v::xoffset] = 0;
    L(4); self[v::yoffset] = 8;
}

TXL_EVENT(obj_light_npc, Step_2) {
    L(1); if (bi::instance_exists(self[v::target]).Truthy()) {
              const Value target = self[v::target];
              self.x = txl::Of(target).x;
              self.y = txl::Of(target).y;
          }
}
