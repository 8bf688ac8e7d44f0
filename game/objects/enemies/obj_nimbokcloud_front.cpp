// The rideable cloud's front layer: drawn at its cloud, in front of the rider, blinking with it.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

TXL_EVENT(obj_nimbokcloud_front, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[v::parent] = kNoone;
}

TXL_EVENT(obj_nimbokcloud_front, Step_0) {
    L(1); if (self[v::parent] != kNoone) self.image_alpha = txl::Of(self[v::parent]).image_alpha;
}

// Frame 0 at the cloud's own position, 6 lower, unrounded and never flipped.
TXL_EVENT(obj_nimbokcloud_front, Draw_0) {
    L(1); const txl::Instance cloud = txl::Of(self[v::parent]);
          bi::draw_sprite_ext({self.sprite_index, 0, cloud.x, cloud.y + 6, 1, 1, 0, kWhite, self.image_alpha});
}
