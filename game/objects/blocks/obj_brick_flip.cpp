// The flip brick: bumped, it turns into a spinning block once the bump is over; a spin jump of a
// player who is not small breaks it for 50 points.
#include "Flip_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_brick_flip, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kFlipShardSprite;
    L(3); self.image_speed = 0;
          self.image_index = 0;
}

TXL_EVENT(obj_brick_flip, Step_0) { L(1); SpinJumpBreak(self, kFlipShardSprite); }

TXL_EVENT(obj_brick_flip, Other_11) {
    L(1); Spinning(self);
    L(2); bi::instance_destroy();
}

// Its picture has its origin in its middle, so the bump grows it about the block's middle.
TXL_EVENT(obj_brick_flip, Draw_0) { L(1); DrawBlock(self, kFlipPicture, self.x + 8, self.y + 8); }
