// The glow over a tide's surface: a strip across the room whose lower edge lies 8 pixels below the
// tide's top. It follows its tide and ends with it.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kStripSprite = 699;
}

TXL_EVENT(obj_light_lava_top, Create_0) {
    L(1); self[v::radius] = 0;
    L(2); self[v::xoffset] = 0;
    L(3); self[v::yoffset] = 0;
    L(4); self[v::target] = -4;
}

TXL_EVENT(obj_light_lava_top, Step_2) {
    L(1); self.image_xscale = txl::BuiltinGlobal(v::room_width) / 16;
    L(2); self.image_yscale = 1;
    L(3); if (!bi::instance_exists(self[v::target]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(4); const Value target = self[v::target];
          self.x = txl::Of(target).x;
          self.y = txl::Of(target).y;
}

TXL_EVENT(obj_light_lava_top, Other_25) {
    L(1); const Value h = bi::sprite_get_height(kStripSprite);
    L(2); bi::draw_sprite_stretched_ext({kStripSprite, 0, self.x, self.y - h + 8, txl::BuiltinGlobal(v::room_width), h,
                                         LavaLightColour(), 1});
}
