// The stone brick: solid terrain that hits leave alone. Explosions break it, a falling crusher
// breaks up to four per fall, a moving skewer three and stops at the fourth. Ice and empty blocks
// take this step over and break at every contact, uncounted.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kCrusherLimit = 4, kSkewerLimit = 3;
constexpr int kSkewerRestart = 60;

bool Uncounted(txl::Instance self) {
    return self.object_index == obj::obj_iceblock || self.object_index == obj::obj_emptyblock;
}

// The crusher's fall; true when the block broke.
bool CrusherTest(txl::Instance self) {
    const Value crusher =
        bi::collision_rectangle({self.bbox_left - 1, self.y - 4, self.bbox_right, self.y, obj::obj_slabbo_mega, true, false});
    if (crusher == kNoone || txl::Of(crusher)[v::ready] != 1) return false;
    if (!Uncounted(self)) {
        if (txl::Of(crusher)[v::count] >= kCrusherLimit) return false;
        txl::Of(crusher)[v::count] += 1;
    }
    bi::event_user(kBreak);
    return true;
}

void SkewerTest(txl::Instance self) {
    const Value skewer = bi::collision_rectangle({self.bbox_left - 4, self.bbox_top - 4, self.bbox_right + 4,
                                                  self.bbox_bottom + 4, obj::obj_skewerparent, true, false});
    if (skewer == kNoone || txl::Of(skewer).gravity == 0) return;
    if (Uncounted(self)) {
        bi::event_user(kBreak);
    } else if (txl::Of(skewer)[v::count] < kSkewerLimit) {
        txl::Of(skewer)[v::count] += 1;
        bi::event_user(kBreak);
    } else if (txl::Of(skewer)[v::count] == kSkewerLimit) {
        Play(kSkewerStopSound);
        bi::event_user(kBreak);
        TXL_WITH(skewer) {
            bi::move_snap({16, 16});
            self.gravity = 0;
            self.speed = 0;
            self[v::ready] = 1;
            self.alarm[3] = kSkewerRestart;
        }
    }
}
}  // namespace

TXL_EVENT(obj_brick_stone, Create_0) {
    L(1); self[v::terrain] = 0;
    L(2); self[v::surf] = -1;
    L(3); self[v::draw] = true;
    L(4); self[v::blow] = false;
}

// A block the crusher has just broken is gone: the skewer does not break it a second time.
TXL_EVENT(obj_brick_stone, Step_0) {
    L(1); if (CrusherTest(self)) return;
    L(2); SkewerTest(self);
}

TXL_COLLISION(obj_brick_stone, obj_explosion) { L(1); bi::event_user(kBreak); }

TXL_EVENT(obj_brick_stone, Other_25) { L(1); Shatter(self, kBreakSound, kStoneShardSprite); }
