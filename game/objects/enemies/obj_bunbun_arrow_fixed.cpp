// An arrow stuck in a platform: it stays until an explosion breaks it as a used block breaks.
#include "Enemies_Shared.h"
#include "../blocks/Blocks_Shared.h"

namespace {
constexpr int kBreak = 15;
}  // namespace

TXL_COLLISION(obj_bunbun_arrow_fixed, obj_explosion) {
    L(1); if (self.visible == true) bi::event_user(kBreak);
}

TXL_EVENT(obj_bunbun_arrow_fixed, Other_25) {
    L(1); blocks::Shatter(self, blocks::kBreakSound, blocks::kEmptyShardSprite);
}
