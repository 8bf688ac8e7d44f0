// The homing giant bullet: it leaves its launcher straight, and from 60 steps on turns at most one
// degree a step towards the player, its picture turned to its way of flight. Removed 32 pixels out
// of view; flags of the giant bullet.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kCorpseSprite = 286;
constexpr double kTurn = 1, kMargin = 32;
}  // namespace

TXL_EVENT(obj_bullseyebanzai, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 3, 2, kCorpseSprite);
          HomingCreate(self);
}

TXL_EVENT(obj_bullseyebanzai, Alarm_0) { L(1); StartHoming(self); }

// Not the parent's Step: the turn, the frame, the phases.
TXL_EVENT(obj_bullseyebanzai, Step_0) { L(1); HomingStep(self, kTurn, kMargin); }

// The corpse keeps the parent's facing, -1, whichever way it flew.
TXL_EVENT(obj_bullseyebanzai, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_bullseyebanzai, Draw_0) { L(1); HomingDraw(self, self.sprite_index, 0); }
