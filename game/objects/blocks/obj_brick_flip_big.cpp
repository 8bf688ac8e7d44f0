// The big flip brick: a flip brick whose pieces are whole faces and whose spinning block comes
// back as a big flip brick.
#include "Flip_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_brick_flip_big, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kFlipFront;
    L(3); self.image_speed = 0;
          self.image_index = 0;
}

TXL_EVENT(obj_brick_flip_big, Step_0) { L(1); SpinJumpBreak(self, self[v::shardsprite], 0); }

// The sprite it hands over marks the spinning block as its own.
TXL_EVENT(obj_brick_flip_big, Other_11) {
    L(1); const Value spinning = Spinning(self);
    L(2); txl::Of(spinning).sprite_index = kBigFlipSprite;
    L(3); bi::instance_destroy();
}
