// The classic shell walker: walks without a turning animation; stomped or knocked over it pulls
// into its shell and later comes back out of it; killed, the shell walker's two corpses.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kShell = 1270;
}  // namespace

TXL_EVENT(obj_classicturtek, Create_0) { ColourCreate(self, 360, 0, 0.15); }

// The enemy parent's walk alone: the shell walker's sprite rules never run.
TXL_EVENT(obj_classicturtek, Step_0) { EnemyParentStep(); }

TXL_EVENT(obj_classicturtek, Other_11) { WithdrawStomp(self, kShell); }

TXL_EVENT(obj_classicturtek, Other_17) { WithdrawKnock(self, other, kShell, true); }
