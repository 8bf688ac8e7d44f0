// The light of a tide's body: a block across the room from just below the tide's top down to the
// room's bottom. It follows its tide, 16 pixels down, and ends with it.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kBodySprite = 697;
}

TXL_EVENT(obj_light_lava_bottom, Create_0) {
    L(1); self[v::radius] = 0;
    L(2); self[v::xoffset] = 0;
    L(3); self[v::yoffset] = 0;
    L(4); self[v::target] = -4;
}

// The height scale is taken from the place before the move.
TXL_EVENT(obj_light_lava_bottom, Step_2) {
    L(1); self.image_xscale = txl::BuiltinGlobal(v::room_width) / 16;
    L(2); self.image_yscale = txl::BuiltinGlobal(v::room_height) - self.y;
    L(3); if (!bi::instance_exists(self[v::target]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(4); const Value target = self[v::target];
          self.x = txl::Of(target).x;
          self.y = txl::Of(target).y + 16;
}

TXL_EVENT(obj_light_lava_bottom, Other_25) {
    L(1); const Value h = bi::sprite_get_height(kBodySprite);
    L(2); bi::draw_sprite_stretched_ext({kBodySprite, 0, self.x, self.y + h, txl::BuiltinGlobal(v::room_width),
                                         txl::BuiltinGlobal(v::room_height) - self.y, LavaLightColour(), 1});
}
