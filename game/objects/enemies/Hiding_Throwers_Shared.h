// What the throwers that hide in the ground or a pipe share: the flattened remains they leave at
// their own depth, behind what covers them.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {

// The remains at the middle of the box (the sums rounded before halving), with the stomp sprite and
// the facing, at the given depth; then the thrower goes.
inline void StompedRemainsAtDepth(txl::Instance self, double depth, const Value& animation = 0) {
    const Value body = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                             bi::round(self.bbox_top + self.bbox_bottom) / 2, obj::obj_enemy_stomped});
    TXL_WITH(body) {
        self.sprite_index = other[v::stompsprite];
        self.image_xscale = other[v::xscale];
        self.depth = depth;
        if (animation != 0) self.image_speed = animation;
    }
    bi::instance_destroy();
}

}  // namespace enemies
