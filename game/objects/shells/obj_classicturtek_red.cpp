// The red classic shell walker: the classic walker that also turns back at ledges, in red.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kShell = 1269;
}  // namespace

TXL_EVENT(obj_classicturtek_red, Create_0) { ColourCreate(self, 361, 0, 0.15); }

TXL_EVENT(obj_classicturtek_red, Step_0) {
    L(1); EnemyParentStep();
    L(2); bi::event_user(kLedgeTurn);
}

TXL_EVENT(obj_classicturtek_red, Other_11) { WithdrawStomp(self, kShell); }

TXL_EVENT(obj_classicturtek_red, Other_17) { WithdrawKnock(self, other, kShell, true); }
