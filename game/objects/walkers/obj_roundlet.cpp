// The round walker: heads for the player at 0.5, turning at walls and enemies. A stomp flips it
// into the stunned walker in place; a knock flips it up and away from the hitter.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kTurnAtEnemies = 2, kWalls = 3, kVertical = 4;
}  // namespace

TXL_EVENT(obj_roundlet, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kRoundletFlipped;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// Its own step in place of the parents': turn, walls, fall; standing still on the ground it sets off
// toward the player again.
TXL_EVENT(obj_roundlet, Step_0) {
    L(1); bi::event_user(kTurnAtEnemies);
    L(2); bi::event_user(kWalls);
    L(3); bi::event_user(kVertical);
    L(4); if (self.hspeed == 0 && self.gravity == 0) self.hspeed = PlayerRightOf(self) ? 0.5 : -0.5;
    L(5); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// User event 1: stomped, it lies stunned where it stood, facing as it walked.
TXL_EVENT(obj_roundlet, Other_11) { FlipStomped(self, kStunnedPlain); }

// User event 7: knocked, it flips up and away, unless the tongue has it.
TXL_EVENT(obj_roundlet, Other_17) { FlipKnocked(self, other, kStunnedPlain); }

TXL_EVENT(obj_roundlet, Draw_0) { CommonDraw(self); }
