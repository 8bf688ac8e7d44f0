// A lift that gives way: stood on for 28 steps without a break it drops and falls at 2 a step,
// carrying its rider down; once below the view a timer at its placement brings it back.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_dudor, Create_0) {
    L(1); self[v::shake] = 0;
    L(2); self[v::offset] = 0;
    L(3); self.alarm[1] = 1;
    L(4); self.alarm[0] = kDudorWait;
}

// The drop: no gravity, a steady fall until the lift is gone.
TXL_EVENT(obj_dudor, Alarm_0) { L(1); self.vspeed = kDudorFall; }

// The shake: a pixel to either side every other step while it is stood on.
TXL_EVENT(obj_dudor, Alarm_1) {
    L(1); self.alarm[1] = 2;
    L(2); if (self[v::shake] == 1)
              self[v::offset] = self[v::offset] == 1 ? -1 : 1;
          else
              self[v::offset] = 0;
}

TXL_EVENT(obj_dudor, Step_2) { L(1); DudorEndStep(self, false); }

// Respawn.
TXL_EVENT(obj_dudor, Other_10) { L(1); DudorRespawn(self, 0, 8); }

// The frame is the state: at rest, shaking, falling.
TXL_EVENT(obj_dudor, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, self[v::shake], bi::round(self.x) + self[v::offset], self.y});
}
