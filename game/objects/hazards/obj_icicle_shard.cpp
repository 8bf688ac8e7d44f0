// A piece of a shattered icicle: a fixed random frame, falling under gravity and shrinking away
// in 80 steps. It meets nothing.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr double kShrink = 0.0125, kGravity = 0.2;
constexpr int kLastFrame = 7;
}  // namespace

TXL_EVENT(obj_icicle_shard, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::round(bi::random(kLastFrame));
    L(3); self[v::scale] = 1;
    L(4); self.gravity = kGravity;
}

TXL_EVENT(obj_icicle_shard, Step_0) {
    L(1); self[v::scale] -= kShrink;
    L(2); if (self[v::scale] < kShrink) bi::instance_destroy();
}

TXL_EVENT(obj_icicle_shard, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale],
                               self[v::scale], 0, kWhite, 1});
}
