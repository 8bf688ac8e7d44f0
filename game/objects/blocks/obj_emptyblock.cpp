// The empty block a used block leaves: solid, broken by a visible explosion or the stone brick's
// crusher and skewer tests, a coin through user event 1, and the big 1-up block's two late 1-ups.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
void SproutOneUp(txl::Instance self) {
    const Value sprout = scr::instance_create({self.x, self.y + 16, obj::obj_powerup_sprout});
    txl::Of(sprout).sprite_index = kOneUpSprite;
    txl::Of(sprout)[v::big] = 1;
}
}  // namespace

TXL_EVENT(obj_emptyblock, Create_0) {
    L(1); self[v::surf] = -1;
    L(2); self[v::draw] = true;
    L(3); self[v::blow] = false;
}

TXL_EVENT(obj_emptyblock, Alarm_0) { L(1); SproutOneUp(self); }

TXL_EVENT(obj_emptyblock, Alarm_1) { L(1); SproutOneUp(self); }

TXL_COLLISION(obj_emptyblock, obj_explosion) {
    L(1); if (other.visible == 1) bi::event_user(kBreak);
}

TXL_EVENT(obj_emptyblock, Other_11) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_coin});
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_emptyblock, Other_25) { L(1); Shatter(self, kBreakSound, kEmptyShardSprite); }
