// The rocket engine's light: its own sprite cut into the darkness twice, so it cuts twice as deep.
#include "Lights_Shared.h"

using namespace effects;

TXL_EVENT(obj_light_rengine, Create_0) { L(1); self[v::radius] = 0; }

TXL_EVENT(obj_light_rengine, Other_25) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y, 1, 1, self.image_angle, self.image_blend, 1});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y, 1, 1, self.image_angle, self.image_blend, 1});
}
