// The events both path-piece parents share: hidden until revealed, a revealed piece clears the
// cover tiles at its two ends, and the water frame once it has met water.
#pragma once

#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace world_map {
inline void PieceCreate(txl::Instance self) {
    L(1); self.image_speed = 0;
          self.image_index = 2;
          self[v::in_water] = 0;
          self.image_alpha = 0;
    L(2); if (RevealTest(self)) self.image_alpha = 1;
}

// Both ends are looked up before either is deleted: one tile under both is deleted once.
inline void PieceEndStep(txl::Instance self) {
    L(1); if (!(self.image_alpha == 1)) return;
    L(2); const Value left = scr::tile_layer_find({kCoverDepth, self.bbox_left, self.y});
          const Value right = scr::tile_layer_find({kCoverDepth, self.bbox_right, self.y});
    L(3); if (scr::tile_exists(left).Truthy()) scr::tile_delete(left);
          if (scr::tile_exists(right).Truthy()) scr::tile_delete(right);
}

inline void PieceDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self[v::in_water], bi::round(self.x), bi::round(self.y), self.image_xscale,
                               self.image_yscale, 0, 0xFFFFFF, self.image_alpha});
}
}  // namespace world_map
