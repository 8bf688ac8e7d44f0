// A platform that sinks under the player who lands on it, drops 15 steps later, falls out of the
// bottom of the view and is back at its start once that is out of view.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_falling, Create_0) {
    L(1); self[v::ready] = kAtRest;
          self[v::spd] = kDropBoost;
}

// The moving semisolid's carrying, the markers, the fall, then the rider held to the top.
TXL_EVENT(obj_platform_falling, Step_2) {
    L(1); bi::event_inherited();
    L(2); SteerByMarkers(self);
    L(3); FallControl(self);
    L(4); RiderCarry(self, kFalling);
}

// The drop: this step moves it by the sinking speed and the boost; its End Step caps the fall.
TXL_EVENT(obj_platform_falling, Alarm_0) { L(1); self.vspeed += self[v::spd]; }

TXL_EVENT(obj_platform_falling, Alarm_1) { L(1); ComeBackWhenUnseen(self); }
