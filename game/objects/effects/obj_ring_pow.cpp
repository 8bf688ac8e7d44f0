// The POW block's ring: grows, cycles its hue (never back to 0) and fades from its 26th step,
// gone in its 45th; drawn additively.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_ring_pow, Create_0) {
    L(1); self[v::hue] = 0;
          self.image_xscale = 0;
          self.image_yscale = 0;
}

TXL_EVENT(obj_ring_pow, Step_0) {
    L(1); self.image_xscale += 0.02;
    L(2); if (self.image_xscale > 0.5) {
              self.image_alpha -= 0.05;
              if (self.image_alpha < 0.05) bi::instance_destroy();
          }
    L(3); self.image_yscale = self.image_xscale;
    L(4); self[v::hue] += 5;
          if (self[v::hue] > 255) self[v::hue] -= 255;
}

TXL_EVENT(obj_ring_pow, Draw_0) {
    L(1); scr::draw_set_blend_mode(kAdditive);
    L(2); const Value colour = bi::merge_colour({kWhite, bi::make_color_hsv({self[v::hue], 255, 255}), 0.5});
    L(3); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self.image_xscale, self.image_xscale,
                               0, colour, self.image_alpha});
    L(4); scr::draw_set_blend_mode(kNormal);
}
