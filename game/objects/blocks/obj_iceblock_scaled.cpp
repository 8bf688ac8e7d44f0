// The ice block stretched over several cells: its marker takes its scales every step so the whole
// top is slippery, it shatters louder, and its reflection is masked by the top row and the body.
#include "Ice_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_iceblock_scaled, Create_0) { L(1); IceCreate(self); }

TXL_EVENT(obj_iceblock_scaled, Destroy_0) { L(1); RemoveSlipperyMarker(self); }

TXL_EVENT(obj_iceblock_scaled, Step_0) {
    L(1); bi::event_inherited();
    L(2); TXL_WITH(self[v::myslip]) {
              self.image_xscale = other.image_xscale;
              self.image_yscale = other.image_yscale;
          }
}

TXL_EVENT(obj_iceblock_scaled, Other_25) { L(1); IceBreak(self, kShatterSound); }

// The top row is 16 pixels high whatever the block's height.
TXL_EVENT(obj_iceblock_scaled, Draw_0) {
    L(1); DrawIce(self, [](txl::Instance self) {
              bi::draw_sprite_ext({kIceMaskSprite, 1, 0, 0, self.image_xscale, 1, 0, 0xFFFFFF, 1});
              bi::draw_sprite_ext({kIceMaskSprite, 2, 0, 0, self.image_xscale, self.image_yscale, 0, 0xFFFFFF, 1});
              bi::draw_sprite_ext({kIceMaskSprite, 3, 0, 16, self.image_xscale, self.image_yscale - 1, 0, 0xFFFFFF, 1});
          });
}
