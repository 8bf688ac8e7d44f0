// The glow over a tide's surface: a strip across the room whose lower edge lies 8 pixels below the
// tide's top. It follows its tide and ends with it.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kStripSprite = 699;
}

TXL_EVENT(obj_light_lava_top, Create_0) { L(1); StartTideLight(self); }  // 1-4: radius 0, offsets 0, no tide

TXL_EVENT(obj_light_lava_top, Step_2) {
    L(1); self.image_xscale = txl::BuiltinGlobal(v::room_width) / 16;
    L(2); self.image_yscale = 1;
    L(3); FollowTide(self, 0);  // 3-4: gone with its tide, else on it
}

TXL_EVENT(obj_light_lava_top, Other_25) {
    L(1); const Value h = bi::sprite_get_height(kStripSprite);
    L(2); bi::draw_sprite_stretched_ext({kStripSprite, 0, self.x, self.y - h + 8, txl::BuiltinGlobal(v::room_width), h,
                                         LavaLightColour(), 1});
}
