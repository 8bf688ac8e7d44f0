// The fragile brick: any hit from below breaks it, whatever the player's size, and so does a
// player standing or landing on it, who then bounces off with every other player.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kFragileShardSprite = 1260, kBounce = 1;
}

TXL_EVENT(obj_brick_fragile, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kFragileShardSprite;
}

TXL_EVENT(obj_brick_fragile, Alarm_2) { L(1); BreakWithPoints(self, kBreakSound, kFragileShardSprite); }

TXL_EVENT(obj_brick_fragile, Alarm_3) { L(1); BreakWithPoints(self, kBreakSound, kFragileShardSprite); }

// The test reaches higher the faster the first player falls, so a fast fall breaks the brick a
// few steps before touching it; a player moving up never breaks it here.
TXL_EVENT(obj_brick_fragile, Step_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); const Value v = txl::Of(Value(obj::obj_playerparent)).vspeed;
          if (!bi::place_meeting({self.x, self.y - 2.5 * v - 1, obj::obj_playerparent}).Truthy() || v < 0) return;
    L(3); TXL_WITH(Value(obj::obj_playerparent)) bi::event_user(kBounce);
          BreakWithPoints(self, kBreakSound, kFragileShardSprite);
}
