// A stretched piece of lava texture where the designer wants one: the surface band over the body,
// measured again every 2 steps so that a piece whose scale changes soon shows its new height.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_lavamask, Create_0) {
    L(1); self.image_speed = 0.1;
          self.image_index = 1;
    L(2); self[v::hh] = 0;
    L(3); self.alarm[0] = 2;
}

TXL_EVENT(obj_lavamask, Alarm_0) {
    L(1); self[v::hh] = SpriteHeight() - 1;
    L(2); self.alarm[0] = 2;
}

TXL_EVENT(obj_lavamask, Draw_0) { L(1); DrawPiece(self, 1); }
