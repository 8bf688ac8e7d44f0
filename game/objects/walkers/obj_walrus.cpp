// The walrus: a walker that plays a short turn whenever its pace changes in its parent's step, and
// lies flattened when stomped.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 1515, kTurnSprite = 1514, kFlatSprite = 1513;
}  // namespace

TXL_EVENT(obj_walrus, Create_0) { TurningWalkerCreate(self, kFlatSprite); }

// A change of pace in the parent's step (a wall, another enemy) starts the turn, unless one plays;
// a change made elsewhere (the start) does not.
TXL_EVENT(obj_walrus, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); TurnOnChange(self, kTurnSprite);
}

// Animation end: the turn is over, it walks on.
TXL_EVENT(obj_walrus, Other_7) { TurnDone(self, kTurnSprite, kWalkSprite); }

// User event 1: StompFlatten, the remains facing as it did.
TXL_EVENT(obj_walrus, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_walrus, Draw_0) { CommonDraw(self); }
