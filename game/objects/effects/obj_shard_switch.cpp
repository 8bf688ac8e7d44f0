// A palace switch's piece: falls unless launched straight up, and goes 16 pixels beside or below
// the view or once it comes within 32 pixels of the view's top.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_shard_switch, Step_0) {
    L(1); self.gravity = self.direction == 90 ? 0 : 0.1;
    L(2); const Value vx = CurrentView(kViewX), vy = CurrentView(kViewY);
          const Value w = scr::__view_get({kViewW, 0}), h = scr::__view_get({kViewH, 0});
          if (self.x < vx - 16 || self.y < vy + 32 || self.x > vx + w + 16 || self.y > vy + h + 16) bi::instance_destroy();
}

TXL_EVENT(obj_shard_switch, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
