// The switch block that is solid until the Q-switch runs and an outline while it does.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr double kActiveWhen = 0;
}  // namespace

TXL_EVENT(obj_pblock_on, Create_0) { L(1); SwitchBlockStart(self, kActiveWhen); }

TXL_EVENT(obj_pblock_on, Step_0) { L(1); SwitchBlockFollow(self, kActiveWhen); }

// Animation end: the outline loops over frames 1 and up, never the solid frame.
TXL_EVENT(obj_pblock_on, Other_7) { L(1); self.image_index = 1; }
