// The palace-switch outlines. Each decides once, at Create, from its colour's switch: the solid
// kind stays filled over a plain solid of its size, the block kind hands its place and its own
// sprite to a question block of a fixed content. Any value but true (or 1) keeps the outline.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kFilledFrame = 0, kOutlineFrame = 1;

inline void PalaceSolid(txl::Instance self, const txl::VariableName& pressed, double scale) {
    L(1); self.image_speed = 0;
    L(2); if (G[pressed] == true) {
              const Value solid = scr::instance_create({self.x, self.y, obj::obj_solid});
              if (scale != 1) {
                  txl::Of(solid).image_xscale = scale;
                  txl::Of(solid).image_yscale = scale;
              }
    L(3); } else {
              self.image_index = kOutlineFrame;
          }
}

inline void PalaceBlock(txl::Instance self, const txl::VariableName& pressed, int block, double sprout) {
    L(1); self.image_speed = 0;
          self.image_index = kOutlineFrame;
    L(2); if (G[pressed] == true) {
              txl::Instance made = txl::Of(scr::instance_create({self.x, self.y, block}));
              made[v::sprout] = sprout;
              made.sprite_index = self.sprite_index;
              made.image_speed = 0;
              made.image_index = kFilledFrame;
              bi::instance_destroy();
          }
}
}  // namespace level_control
