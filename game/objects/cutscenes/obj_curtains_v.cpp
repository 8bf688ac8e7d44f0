// One strip of the stage curtain, across the whole view: it reads the delay the room gave it and,
// when that has passed, rises for good. A delay of 2 or less keeps it down.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kStripBottom = 31;
constexpr int kWhite = 0xFFFFFF;
constexpr int kShortestDelay = 2;
}  // namespace

TXL_EVENT(obj_curtains_v, Create_0) {
    L(1); self[v::delay] = 0;
    L(2); self.alarm[0] = 2;
}

TXL_EVENT(obj_curtains_v, Alarm_0) { L(1); if (self[v::delay] > kShortestDelay) self.alarm[1] = self[v::delay]; }

TXL_EVENT(obj_curtains_v, Alarm_1) { L(1); self.vspeed = -1; }

TXL_EVENT(obj_curtains_v, Draw_0) {
    L(1); scr::draw_sprite_tiled_area_ext({self.sprite_index, self.image_index, self.x, self.y, 0, self.y, G[v::gw],
                                           self.y + kStripBottom, kWhite, 1});
}
