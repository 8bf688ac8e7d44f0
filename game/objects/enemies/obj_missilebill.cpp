// The homing missile: it leaves its launcher straight, and from 60 steps on turns at most one and
// a half degrees a step towards the player. Its picture is a sprite of its own, turned to its way
// of flight, 8 pixels below it. Removed 16 pixels out of view; flags of the plain bullet.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kCorpseSprite = 907, kPicture = 909;
constexpr double kTurn = 1.5, kMargin = 16, kPictureDrop = 8;
}  // namespace

TXL_EVENT(obj_missilebill, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 1, 0, kCorpseSprite);
          HomingCreate(self);
}

TXL_EVENT(obj_missilebill, Alarm_0) { L(1); StartHoming(self); }

// Not the parent's Step: the turn, the frame, the phases.
TXL_EVENT(obj_missilebill, Step_0) { L(1); HomingStep(self, kTurn, kMargin); }

// The corpse keeps the parent's facing, -1, whichever way it flew.
TXL_EVENT(obj_missilebill, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_missilebill, Draw_0) { L(1); HomingDraw(self, kPicture, kPictureDrop); }
