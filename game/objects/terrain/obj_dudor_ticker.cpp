// A lift's respawn timer (and the icicle's): it waits, grows the picture of what it brings back
// from nothing, and then makes it at the placement it stands for.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

namespace ticker {
// The lifts by kind number, and how far their placement lies from the timer.
struct Kind {
    int32_t object;
    int dx;
};
const Kind kKinds[] = {{obj::obj_dudor, -8},     {obj::obj_dudor_triple, -24}, {obj::obj_dudor_red, -8},
                       {obj::obj_dudor_red_triple, -24}, {obj::obj_dudor_ice, -8}, {obj::obj_dudor_ice_triple, -24}};
}  // namespace ticker

using namespace ticker;

TXL_EVENT(obj_dudor_ticker, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.alarm[0] = kTickerWait;
    L(3); self[v::scale] = 0;
    L(4); self[v::ready] = 0;
}

TXL_EVENT(obj_dudor_ticker, Alarm_0) { L(1); self[v::ready] = 1; }

// Grown past its full size, it makes the lift of its kind (nothing for a kind it does not know).
TXL_EVENT(obj_dudor_ticker, Step_2) {
    L(1); if (self[v::ready] != 1) return;
    L(2); self[v::scale] += kTickerGrowth;
    L(3); if (self[v::scale] > 1) {
              if (self.sprite_index == kIcicleSprite) {
                  scr::instance_create({self.xstart - 8, self.ystart, obj::obj_icicle});
              } else {
                  for (int k = 0; k < 6; ++k)
                      if (self.image_index == k) {
                          scr::instance_create({self.xstart + kKinds[k].dx, self.ystart - 8, kKinds[k].object});
                          break;
                      }
              }
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_dudor_ticker, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), self[v::scale],
                               self[v::scale], 0, kNoTint, 1});
}
