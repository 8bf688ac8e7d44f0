// The scatter question block: hit, it throws out ten loose coins at once, and is used up after.
// It holds no content and takes no marker.
#include "Blocks_Shared.h"
#include "objects/items/Coins_Shared.h"
#include "objects/items/Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kCoins = 10;
constexpr double kNothing = -1;
}  // namespace

TXL_EVENT(obj_qblock_scatter, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::sprout] = kNothing;
          self[v::shardsprite] = AssetNamed("spr_qblock_shard");
}

// A marker is taken only by a block that holds nothing yet, which this one never is.
TXL_COLLISION(obj_qblock_scatter, obj_modparent) {
    L(1); if (self[v::sprout] != 0) return;
    L(2); self[v::sprout] = other[v::item_id];
          TXL_WITH(other) bi::instance_destroy();
}

// The POW blast scatters the coins rather than breaking the block.
TXL_COLLISION(obj_qblock_scatter, obj_powblock_killer) { L(1); blocks::Hit(self, true, blocks::kShortBump); }

// User event 0: the hit. The coins never blink nor go, and pay without a pop-up.
TXL_EVENT(obj_qblock_scatter, Other_10) {
    L(1); Play(AssetNamed(kBigCoinSound));
    L(2); for (int n = 0; n < kCoins; ++n) {
              const Value coin = scr::instance_create({self.x + 8, self.y - 16, obj::obj_coin_alt});
              TXL_WITH(coin) {
                  self.hspeed = bi::random_range({-1, 1});
                  self.vspeed = bi::random_range({-4, -1});
                  self.y -= 1;
                  self.alarm[0] = -1;
                  self.alarm[1] = -1;
                  self[v::nopoints] = true;
              }
          }
}
