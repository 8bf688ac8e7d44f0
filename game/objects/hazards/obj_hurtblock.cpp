// A block that hurts the player who touches it from any side, standing on it included; on the
// mount, a player standing on top is spared.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kMountReach = 11;  // how far above the top a mounted player's origin may be and be hurt
}  // namespace

TXL_EVENT(obj_hurtblock, Step_0) {
    L(1); if (G[v::mount] == 0) {
              const Value player = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top - 1, self.bbox_right + 1,
                                                            self.bbox_bottom + 1, obj::obj_playerparent, false, false});
              Hurt(self, player);
          } else {
        L(2);     // the top is not widened
                  const Value player = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top, self.bbox_right + 1,
                                                                self.bbox_bottom + 1, obj::obj_playerparent, false, false});
                  if (player != kNoone && txl::Of(player).y > self.bbox_top - kMountReach) Hurt(self, player);
          }
}
