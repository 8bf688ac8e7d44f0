// A piece of debris: one step after its creator gave it a sprite it picks its animation by that
// sprite, then drifts a pixel a step sideways and falls until it leaves the view. The flashing
// sprite cycles through the flash palettes every four steps.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kStillSprite = 439, kFlashSprite = 1256, kFlashPalette = 1009;
constexpr int kRestartSprites[] = {1188, 271, 266};
}  // namespace

TXL_EVENT(obj_shard, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[v::isflashing] = 0;
    L(3); self.alarm[0] = 1;
}

TXL_EVENT(obj_shard, Alarm_0) {
    L(1); if (self.sprite_index == kStillSprite) {
              self.image_speed = 0;
              return;
          }
    L(2); for (int sprite : kRestartSprites)
              if (self.sprite_index == sprite) {
                  self.image_speed = 0.15;
                  self.image_index = 0;
                  return;
              }
    L(3); if (self.sprite_index == kFlashSprite) {
              self.image_speed = 0.15;
              self.alarm[0] = 4;
              self[v::isflashing] += 1;
              if (self[v::isflashing] > scr::pal_swap_get_pal_count(kFlashPalette) - 1) self[v::isflashing] = 0;
              return;
          }
    L(4); self.image_speed = 0.15;
}

TXL_EVENT(obj_shard, Step_0) {
    L(1); self.hspeed = bi::sign(self.hspeed);
    L(2); self.gravity = 0.2;
    L(3); RemoveBelowOrBeside(self, 8);
}

// Palette 0 is the sprite's own colours.
TXL_EVENT(obj_shard, Draw_0) {
    L(1); if (self[v::isflashing] > 0) scr::pal_swap_set({kFlashPalette, self[v::isflashing]});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
    L(3); scr::pal_swap_reset();
}
