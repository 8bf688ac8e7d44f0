// The cut-off piece of the goal tape, thrown up and to the left, spinning until it is below the room.
#include "Goal_Shared.h"

using namespace level_control;

TXL_EVENT(obj_goal_tape_b, Create_0) {
    L(1); self.vspeed = -3;
          self.hspeed = -1.5;
          self.gravity = 0.1;
}

TXL_EVENT(obj_goal_tape_b, Step_0) {
    L(1); self.image_angle = self.image_angle + 20;
    L(2); if (self.y > txl::BuiltinGlobal(v::room_height) + 32) bi::instance_destroy();
}
