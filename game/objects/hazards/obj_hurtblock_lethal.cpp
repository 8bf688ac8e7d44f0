// A block that kills the player who touches it from any side, in any form and on the mount; only
// the star's invincibility spares it.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_hurtblock_lethal, Step_0) {
    L(1); const Value player = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top - 1, self.bbox_right + 1,
                                                        self.bbox_bottom + 1, obj::obj_playerparent, false, false});
    L(2); if (player != kNoone && !bi::instance_exists(obj::obj_invincibility).Truthy()) KillPlayer(self, player);
}
