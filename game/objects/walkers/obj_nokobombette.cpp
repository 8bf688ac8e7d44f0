// The dark-shelled bomb walker: slow toward the player's side, turning at walls, ledges and other
// enemies. A stomp leaves its shell as a stunned dark bomb, a knock throws that bomb away from the
// hitter, lava blows it up where it is.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 982;
constexpr int kTurnAtLedges = 6;
constexpr double kPace = 0.25;
}  // namespace

TXL_EVENT(obj_nokobombette, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::deathsprite] = kCorpseSprite;
}

// Set off whatever it was doing: right toward a player level with it or to its right.
TXL_EVENT(obj_nokobombette, Alarm_10) { L(1); self.hspeed = PlayerRightOf(self) ? kPace : -kPace; }

TXL_EVENT(obj_nokobombette, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kTurnAtLedges);
}

TXL_COLLISION(obj_nokobombette, obj_lava) { Blast(self); }

// User event 1: stomped, the dark bomb lies where it walked, facing its way.
TXL_EVENT(obj_nokobombette, Other_11) { BombStomped(self, DarkLook); }

// User event 7: knocked, the dark bomb flips up and away from the hitter, unless the tongue has it.
TXL_EVENT(obj_nokobombette, Other_17) { BombKnocked(self, other, DarkLook); }

// The walking bomb's picture, as its parents draw it.
TXL_EVENT(obj_nokobombette, Draw_0) { L(1); bi::event_inherited(); }
