// What the wind-up walker and its carried form share: the burst into five pieces.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace windup {
constexpr int kPieces = 5;

// Five pieces flung up and sideways from its origin, each its own frame; the walker goes. The
// carried form gives the pieces its corpse picture, the walker leaves them their own.
inline void BurstIntoPieces(txl::Instance self, const Value* pieceSprite) {
    L(1); for (int i = 0; i < kPieces; ++i) {
              Value piece = scr::instance_create({self.x, self.y, obj::obj_mechaturtek_debris});
              TXL_WITH(piece) {
                  if (pieceSprite) self.sprite_index = *pieceSprite;
                  self.hspeed = bi::random_range({-1.5, 1.5});
                  self.vspeed = bi::random_range({-3, -1});
                  self.image_speed = 0;
                  self.image_index = i;
              }
          }
    L(2); bi::instance_destroy();
}
}  // namespace windup
