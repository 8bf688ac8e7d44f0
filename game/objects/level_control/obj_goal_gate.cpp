// The back of the goal gate, placed in the room: it builds the tape between the posts and the
// front post the player walks behind.
#include "Goal_Shared.h"

using namespace level_control;

TXL_EVENT(obj_goal_gate, Create_0) {
    L(1); self[v::secret] = 0;
          self.image_speed = 0;
          self.image_index = 0;
    L(2); scr::instance_create({self.x, self.y + 128, obj::obj_goal_tape});
    L(3); scr::instance_create({self.x + 32, self.y, obj::obj_goal_gate_front});
}
