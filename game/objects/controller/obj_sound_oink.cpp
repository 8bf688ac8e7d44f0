// A level's sound trigger: it answers the player's touch with an oink pop-up.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

// ---- The trigger: 0 armed, 1 used until no player overlaps it ---------------------------------

TXL_EVENT(obj_sound_oink, Create_0) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_sound_oink, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::ready] == 1) {
              L(2); Value touching = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right,
                                                              self.bbox_bottom, obj::obj_playerparent, false, false});
              L(3); if (touching == -4) self[v::ready] = 0;
          }
}

// Collision with obj_playerparent (616), every step a player overlaps the trigger.
TXL_COLLISION(obj_sound_oink, obj_playerparent) {
    L(1); if (self[v::ready] == 0 && !bi::position_meeting({self.x, self.y, obj::obj_sound_oink_block}).Truthy()) {
              L(2); scr::instance_create({self.x + 8, self.y + 12, obj::obj_sound_oink_b});
              L(3); self[v::ready] = 1;
          }
}
