// A body segment of the stacked cactus dropped when its head went: it falls on the body frame,
// drifting sideways at a random speed, and leaves the room as any corpse does.
#include "Walkers_Shared.h"

TXL_EVENT(obj_pokey_dead, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self.image_index = 1;
          self.hspeed = bi::random_range({-2, 2});
}

// Empty: the corpse parent's Alarm 1 never runs for it.
TXL_EVENT(obj_pokey_dead, Alarm_1) {}
