// The goal gate's front post, drawn over the player; the goal fade darkens it with the level.
#include "Goal_Shared.h"

using namespace level_control;

TXL_EVENT(obj_goal_gate_front, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 1;
          self[v::alpha] = 0;
}

TXL_EVENT(obj_goal_gate_front, Draw_0) {
    const Value x = bi::round(self.x), y = bi::round(self.y);
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, 1, 1, 0, kWhite, 1});
    L(2); if (self[v::alpha] > 0)
              bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, 1, 1, 0, kBlack, self[v::alpha]});
}
