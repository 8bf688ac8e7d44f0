// The multi-segment death: it launches the enemy's segments one by one.
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemy_multidead, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.alarm[0] = 8;
    L(3); self[v::count] = 0;
          self[v::spd] = -6;
          self[v::xscale] = -1;
}

// One segment every 8 steps, swinging about the launch point; at least one.
TXL_EVENT(obj_enemy_multidead, Alarm_0) {
    L(1); self[v::imdead] = scr::instance_create({self.x, self.y, obj::obj_enemy_dead});
    L(2); txl::Instance segment = txl::Of(self[v::imdead]);
          segment.sprite_index = self.sprite_index;
          segment.image_xscale = self[v::xscale];
          segment.vspeed = self[v::spd];
          segment.hspeed = 0.5;
          segment.alarm[0] = 4;
    L(3); self[v::count] -= 1;
    L(4); if (self[v::count] > 0) self.alarm[0] = 8;
          else bi::instance_destroy();
}

TXL_EVENT(obj_enemy_multidead, Step_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}
