// The big shell walker: walks in its big shell with a turning animation; stomped it leaves an empty
// big shell and its big shell-less self sliding off, knocked over an upturned big shell with
// itself inside, killed one corpse.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Member kBig{.shellSprite = kBigShell, .shellless = obj::obj_bigbeachturtek, .slideSprite = 191,
                      .turnSprite = 199, .walkSprite = 200, .walkSpeed = 0.15};
}  // namespace

TXL_EVENT(obj_bigturtek, Create_0) { walkers::BigWalkerCreate(self, 195); }

TXL_EVENT(obj_bigturtek, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); TurnRule(self, self[v::prevhspeed], kBig.turnSprite);
}

TXL_EVENT(obj_bigturtek, Other_7) { TurnEnd(self, kBig); }

TXL_EVENT(obj_bigturtek, Other_11) { Stomped(self, kBig, true); }

// The big shell always hops off, the tongue or not.
TXL_EVENT(obj_bigturtek, Other_17) { Knocked(self, other, kBig.shellSprite, false); }

TXL_EVENT(obj_bigturtek, Draw_0) { CommonDraw(self); }
