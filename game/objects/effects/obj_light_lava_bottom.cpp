// The light of a tide's body: a block across the room from just below the tide's top down to the
// room's bottom. It follows its tide, 16 pixels down, and ends with it.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kBodySprite = 697;
}

TXL_EVENT(obj_light_lava_bottom, Create_0) { L(1); StartTideLight(self); }  // 1-4: radius 0, offsets 0, no tide

// The height scale is taken from the place before the move.
TXL_EVENT(obj_light_lava_bottom, Step_2) {
    L(1); self.image_xscale = txl::BuiltinGlobal(v::room_width) / 16;
    L(2); self.image_yscale = txl::BuiltinGlobal(v::room_height) - self.y;
    L(3); FollowTide(self, 16);  // 3-4: gone with its tide, else on it
}

TXL_EVENT(obj_light_lava_bottom, Other_25) {
    L(1); const Value h = bi::sprite_get_height(kBodySprite);
    L(2); bi::draw_sprite_stretched_ext({kBodySprite, 0, self.x, self.y + h, txl::BuiltinGlobal(v::room_width),
                                         txl::BuiltinGlobal(v::room_height) - self.y, LavaLightColour(), 1});
}
