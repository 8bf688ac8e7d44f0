// A spoke of the Ferris wheel: links every 16 pixels from the hub towards its platform, the last
// one short of the rim. It was made 8 rows under the hub, so the hub is (xstart + 8, ystart - 8).
#include "Platforms_Shared.h"

namespace {
constexpr int kLinkSprite = 458;
constexpr double kLinkSpacing = 16;
}  // namespace

// The x offset's heading is taken from 8 rows under the hub, the y offset's from 8 columns left
// of it: the links lie close to the spoke, on it only when it is level or upright.
TXL_EVENT(obj_platform_ferris_chain, Draw_0) {
    L(1); for (int i = 1; i < Value(self[v::dist] / kLinkSpacing).Real(); ++i) {
              const Value along = i * kLinkSpacing;
              const Value x = self.xstart + 8 +
                              bi::lengthdir_x({along, bi::point_direction({self.xstart + 8, self.ystart, self.x, self.y})});
              const Value y = self.ystart - 8 +
                              bi::lengthdir_y({along, bi::point_direction({self.xstart, self.ystart - 8, self.x, self.y})});
              bi::draw_sprite_ext({kLinkSprite, 0, x, y, 1, 1, 0, 0xFFFFFF, 1});
          }
}
