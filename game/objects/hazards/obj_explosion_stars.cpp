// A star of a blast's burst: it stays where it was made and is drawn ever nearer to it along its
// direction, 32 pixels out for 4 steps, then 8 nearer every 2, until it is gone.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_explosion_stars, Create_0) {
    L(1); self.image_speed = 0.5;
    L(2); self[v::pos] = 32;
    L(3); self.alarm[0] = 4;
}

TXL_EVENT(obj_explosion_stars, Alarm_0) {
    L(1); self[v::pos] -= 8;
    L(2); if (self[v::pos] > 0) self.alarm[0] = 2;
          else bi::instance_destroy();
}

TXL_EVENT(obj_explosion_stars, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, self.image_index,
                           self.xstart + bi::lengthdir_x({self[v::pos], self[v::dir]}),
                           self.ystart + bi::lengthdir_y({self[v::pos], self[v::dir]})});
}
