// The switch block that is solid while the Q-switch runs and an outline otherwise.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kSwitchBlockSprite = 9100;
constexpr double kActiveWhen = 1;
}  // namespace

TXL_EVENT(obj_pblock_off, Create_0) {
    L(1); self.sprite_index = kSwitchBlockSprite;
    L(2); SwitchBlockStart(self, kActiveWhen);
}

TXL_EVENT(obj_pblock_off, Step_0) { L(1); SwitchBlockFollow(self, kActiveWhen); }

// Animation end: the outline loops over frames 1 and up, never the solid frame.
TXL_EVENT(obj_pblock_off, Other_7) { L(1); self.image_index = 1; }
