// The crab's rock: flies level and hurts; off the first wall or slope it knocks back at a quarter
// of its speed and falls, harmless, out of the level.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kKnockSound = 1032;
bool Hits(txl::Instance self) {
    Value wall;
    if (self.hspeed < 0) {
        wall = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top + 4, self.bbox_left, self.bbox_bottom - 4,
                                        obj::obj_solid, true, false});
    } else if (self.hspeed > 0) {
        wall = bi::collision_rectangle({self.bbox_right, self.bbox_top + 4, self.bbox_right + 1, self.bbox_bottom - 4,
                                        obj::obj_solid, true, false});
    } else {
        return false;
    }
    return wall.Truthy() || bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                     obj::obj_slopeparent, true, false})
                                .Truthy();
}
}  // namespace

TXL_EVENT(obj_hurlcrab_rock, Create_0) {
    L(1); self.image_speed = 0.2;
          self[v::ready] = 0;
}

TXL_EVENT(obj_hurlcrab_rock, Step_0) {
    L(1); if (Hits(self) && self[v::ready] == 0) {
              L(2); bi::audio_play_sound({kKnockSound, 0, false});
                    self[v::ready] = 1;
                    self.hspeed = -Value(self.hspeed) / 4;
                    self.gravity = 0.1;
          }
    L(3); if (scr::outside_view({16}).Truthy()) bi::instance_destroy();
}

TXL_COLLISION(obj_hurlcrab_rock, obj_playerparent) {
    L(1); if (self[v::ready] != 1) TXL_WITH(other.id) bi::event_user(0);
}
