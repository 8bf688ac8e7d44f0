// The corpse a defeated enemy leaves: it spins away and falls through everything, out of the
// room through its bottom.
#include "Actors_Shared.h"
#include "Actor_Effects.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemy_dead, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.gravity = 0.2;
    L(3); self[v::swimming] = 0;
          self[v::angle] = 0;
    L(4); if (bi::place_meeting({self.x, self.y, obj::obj_swim}).Truthy()) {
              self.gravity = 0.1;
              self[v::swimming] = 1;
          }
}

// The swing: reversed every 8 steps once a creator has armed it.
TXL_EVENT(obj_enemy_dead, Alarm_0) {
    L(1); self.hspeed = -Value(self.hspeed);
          self.image_xscale = -Value(self.image_xscale);
          self.alarm[0] = 8;
}

// The smoke trail, only at the higher graphics levels; once stopped it stays stopped.
TXL_EVENT(obj_enemy_dead, Alarm_1) {
    L(1); if (G[v::graphiclevel] >= 2) {
              Value puff = bi::instance_create_depth({self.x, self.y + 4, -1, obj::obj_smoke});
              txl::Of(puff).sprite_index = kTrailSprite;
              self.alarm[1] = 4;
          }
}

TXL_EVENT(obj_enemy_dead, Step_0) {
    L(1); FallLimits(self, 0.05);
    L(2); self[v::angle] -= bi::sign(self.hspeed) * 10;
    L(3); bi::event_user(0);
    L(4); if (self.bbox_top > txl::BuiltinGlobal(v::room_height)) bi::instance_destroy();
}

// User event 0: water, by the top edge's line, with a splash on entering and on rising out.
TXL_EVENT(obj_enemy_dead, Other_10) {
    L(1); Value water = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                                 obj::obj_swim, false, false});
    L(2); if (water.Truthy() && self[v::swimming] == false) {
              self[v::swimming] = true;
              if (self.vspeed > 0) self.vspeed = 0;
              Splash(bi::round(self.bbox_left + self.bbox_right) / 2, txl::Of(water).y - 16);
    L(3); } else if (!water.Truthy() && self[v::swimming] == true) {
              self[v::swimming] = false;
              if (self.vspeed < 0) Splash(bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 16);
          }
}

TXL_EVENT(obj_enemy_dead, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), self.y, self.image_xscale, 1,
                               self[v::angle], self.image_blend, self.image_alpha});
}
