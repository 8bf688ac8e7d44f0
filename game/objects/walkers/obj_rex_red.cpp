// The red rex: the rex with its own sprites, turning at ledges. Its stomp after the first passes
// through the rex's to the enemy parent's, as it never shows the rex's tall sprite.
#include "Rex_Shared.h"

using namespace walkers;

namespace {
constexpr int kTurnAtLedges = 6;
}  // namespace

TXL_EVENT(obj_rex_red, Create_0) { RexCreate(self, kRedRex); }

TXL_EVENT(obj_rex_red, Alarm_1) { RexGrowShort(self, kRedRex); }

TXL_EVENT(obj_rex_red, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kTurnAtLedges);
}

TXL_EVENT(obj_rex_red, Other_11) { RexStomped(self, kRedRex); }
