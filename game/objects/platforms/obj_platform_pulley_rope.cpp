// The rope over a pulley scale: it follows the scale under it, keeps the length it had when the
// pair broke while the scales fall, and follows again once they are back.
#include "Platforms_Shared.h"

TXL_EVENT(obj_platform_pulley_rope, Create_0) {
    L(1); self[v::scale] = 0;
          self[v::ready] = 0;
}

TXL_EVENT(obj_platform_pulley_rope, Step_2) {
    L(1); const Value found = bi::collision_rectangle({self.x, self.y + 1, self.x,
                                                       self.y + txl::BuiltinGlobal(v::room_height),
                                                       obj::obj_platform_pulley, false, false});
    L(2); if (!(self[v::ready] == 0 && found.Truthy())) return;
          const txl::Instance scale = txl::Of(found);
          if (scale[v::ready] == true) {
              self[v::ready] = true;
              self[v::scale] = scale.y - self.y;
          } else if (scale[v::ready] == false) {
              self[v::scale] = scale.y - self.y;
          }
}

// Its sprite stretched down from its place by its length.
TXL_EVENT(obj_platform_pulley_rope, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), 1,
                               self[v::scale], 0, 0xFFFFFF, 1});
}
