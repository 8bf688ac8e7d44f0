// CorpseLaunch, the killed reaction several enemies share with their own corpse sprite: the corpse
// flies away from the killer, higher and more slowly sideways after a spin attack, lower in water.
// Unlike the enemy parent's, a bumped block sets no sideways speed and throws it no higher.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
inline void CorpseLaunch(txl::Instance self, txl::Instance killer, int corpseSprite) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                                  obj::obj_enemy_dead});
    txl::Instance corpse = txl::Of(self[v::imdead]);
    L(2); corpse.sprite_index = corpseSprite;
          corpse.image_index = self.image_index;
          corpse.image_xscale = self[v::xscale];
    L(3); const Value ck = CentreX(killer), ce = CentreX(self);
    L(4); const bool water = InWater(self);
    L(5); if (killer.object_index == obj::obj_spinner) {
              corpse.vspeed = water ? -3 : -5;
              if (ck < ce) corpse.hspeed = 0.5;
              else if (ck > ce) corpse.hspeed = -0.5;
          } else {
              L(6); if (killer.object_index != obj::obj_blockparent) {
                        if (killer.hspeed != 0 && killer.object_index != obj::obj_playerparent) {
                            corpse.hspeed = killer.hspeed > 0 ? 1 : -1;
                        } else if (killer.hspeed != 0) {
                            if (killer[v::sliding] == 1) corpse.hspeed = txl::Of(obj::obj_playerparent).hspeed;
                        } else if (ck < ce) {
                            corpse.hspeed = 1;
                        } else if (ck > ce) {
                            corpse.hspeed = -1;
                        }
                    }
                    corpse.vspeed = water ? -1.5 : -3;
          }
    L(7); bi::instance_destroy();
}
}  // namespace walkers
