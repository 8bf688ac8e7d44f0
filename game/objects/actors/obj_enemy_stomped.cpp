// The stomped remains of an enemy: they drop without turning, out of the room through its bottom.
#include "Actors_Shared.h"
#include "Actor_Effects.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemy_stomped, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.gravity = 0.2;
          self[v::swimming] = 0;
    L(3); if (bi::place_meeting({self.x, self.y, obj::obj_swim}).Truthy()) {
              self[v::swimming] = 1;
              self.gravity = 0.1;
          }
    L(4); self[v::angle] = 0;
}

// The remains sink faster in water than a corpse, and do not turn.
TXL_EVENT(obj_enemy_stomped, Step_0) {
    L(1); FallLimits(self, 0.1);
    L(2); bi::event_user(0);
    L(3); if (self.bbox_top > txl::BuiltinGlobal(v::room_height)) bi::instance_destroy();
}
