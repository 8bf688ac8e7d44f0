// The star block: a coin at the hit while fewer than 30 coins have been taken since the map, a
// rising 1-up when the bump ends with 30 or more; then the used block. The count is read at both
// moments, so the coin of a hit at 29 brings the 1-up too. A POW blast bumps it.
#include "Blocks_Shared.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kOneUpAt = 30;

Value Coins() { return txl::Of(Value(obj::obj_controller))[v::coins]; }
}  // namespace

TXL_EVENT(obj_starblock, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = items::AssetNamed("spr_qblock_shard");
}

TXL_COLLISION(obj_starblock, obj_powblock_killer) {
    L(1); if (self[v::ready] == 0) {
              self.vspeed = kBumpSpeed;
              self.alarm[0] = kShortBump;
              self[v::ready] = 1;
              bi::event_user(kHitReaction);
          }
}

TXL_EVENT(obj_starblock, Other_10) {
    L(1); if (Coins() < kOneUpAt) scr::instance_create({self.x + 8, self.ystart - 16, obj::obj_blockcoin});
}

TXL_EVENT(obj_starblock, Other_11) {
    L(1); if (Coins() >= kOneUpAt) {
              const Value item = scr::instance_create({self.x + 8, self.y, obj::obj_powerup_sprout});
              txl::Of(item).sprite_index = scr::enum_get_sprite(items::kOneUpCode);
          }
    L(2); bi::event_inherited();
}
