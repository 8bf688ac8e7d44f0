// The figure on the title screen: it plays its animation and stands on whole pixels, one lower.
#include "Front_End_Shared.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_title_player, Create_0) { L(1); self.image_speed = 0.2; }

// Only the mirroring is the instance's own: no vertical scale, angle, blend or fade.
TXL_EVENT(obj_title_player, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self.image_xscale, 1, 0,
                               front_end::kWhite, 1});
}
