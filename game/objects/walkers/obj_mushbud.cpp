// The bud walker: a round walker that turns at the edges of its ground as well as at walls and
// enemies; flipped, it recovers as a bud walker.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kGroundWalk = 6;
}  // namespace

TXL_EVENT(obj_mushbud, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kBudFlipped;
    L(3); self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// The facing comes from the parent's step, before the ledge turns it: a step late.
TXL_EVENT(obj_mushbud, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kGroundWalk);
}

TXL_EVENT(obj_mushbud, Other_11) { FlipStomped(self, kStunnedBud); }

TXL_EVENT(obj_mushbud, Other_17) { FlipKnocked(self, other, kStunnedBud); }

TXL_EVENT(obj_mushbud, Draw_0) { CommonDraw(self); }
