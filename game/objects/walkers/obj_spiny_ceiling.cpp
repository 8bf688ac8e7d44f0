// The ceiling spiny: walks upside down along a ceiling, drops curled up when the player passes
// below, and lands as an empty kicked shell sliding toward him.
#include "Spinies_Shared.h"

using namespace walkers;

TXL_EVENT(obj_spiny_ceiling, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
}

TXL_EVENT(obj_spiny_ceiling, Step_0) { CeilingWalkStep(self, kSpinyBall); }

TXL_EVENT(obj_spiny_ceiling, Draw_0) { HangingDraw(self); }
