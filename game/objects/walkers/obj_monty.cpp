// The hopping mole: it walks toward where the player was two steps in and hops 60 steps after each
// landing, frozen on its first frame in the air.
#include "Moles_Shared.h"

using namespace walkers;

namespace {
constexpr int kHopEvery = 60;
}  // namespace

TXL_EVENT(obj_monty, Create_0) {
    L(1); bi::event_inherited();
    L(2); MoleFlags(self);
          self.image_speed = 0.2;
          self.alarm[10] = 2;
}

// The hop: in the air it is tried again next step, so one due in the air waits for the landing's
// fresh 60.
TXL_EVENT(obj_monty, Alarm_1) {
    L(1); if (self.gravity == 0) {
              self.vspeed = -2;
              self.y -= 1;
          } else {
              self.alarm[1] = 1;
          }
}

TXL_EVENT(obj_monty, Alarm_10) {
    L(1); self.alarm[1] = kHopEvery;
          self.hspeed = PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_monty, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity != 0) {
              self.image_speed = 0;
              self.image_index = 0;
          } else if (self.image_speed == 0) {
              self.image_speed = 0.2;
              self.alarm[1] = kHopEvery;
          }
    L(3); FaceBySpeed(self);
}

TXL_EVENT(obj_monty, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_monty, Draw_0) { CommonDraw(self); }
