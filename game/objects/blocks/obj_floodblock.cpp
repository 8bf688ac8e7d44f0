// The flood block: once its bump is over it sends every tide's surface to its own height (a pixel
// above: the water moves only while its target differs from its start) and is ready again 24 steps
// later; it never turns into an empty block.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_floodblock, Alarm_2) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_floodblock, Other_11) {
    L(1); Play(kSwitchSound);
    L(2); self.alarm[2] = kFloodRearm;
    L(3); TXL_WITH(Value(obj::obj_water_tides)) self[v::targety] = other.y - 1;
}

// The picture has its origin in its middle, so the bump grows it about the block's middle.
TXL_EVENT(obj_floodblock, Draw_0) {
    L(1); if (self[v::draw] == true)
              bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x + 8, self.y + 8,
                                   self.image_xscale * self[v::scale], self.image_yscale * self[v::scale],
                                   self.image_angle, self.image_blend, self.image_alpha});
}
