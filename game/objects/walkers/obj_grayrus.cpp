// The grey walker: paces its platform, turning at walls, ledges and enemies with a short turning
// animation; only full-strength shots and the hard attacks defeat it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 541, kTurnSprite = 542, kWalkSprite = 543;
constexpr int kGroundWalk = 6;
}  // namespace

TXL_EVENT(obj_grayrus, Create_0) { TurningWalkerCreate(self, kCorpseSprite); }

// Any change of direction within the step starts the turning animation, once.
TXL_EVENT(obj_grayrus, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); bi::event_user(kGroundWalk);
    L(4); TurnOnChange(self, kTurnSprite);
}

TXL_EVENT(obj_grayrus, Other_7) { TurnDone(self, kTurnSprite, kWalkSprite); }

TXL_EVENT(obj_grayrus, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_grayrus, Draw_0) { CommonDraw(self); }
