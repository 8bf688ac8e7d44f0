// The ceiling beetle: crawls upside down along a ceiling, turning where it ends, lets go when the
// player passes close below, and lands as a kicked shell sliding toward the player.
#include "Shells_Late_Shared.h"

using namespace shells;

TXL_EVENT(obj_buzzybeetle_ceiling, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
}

TXL_EVENT(obj_buzzybeetle_ceiling, Step_0) { CeilingWalkStep(self, kBeetleShellSprite); }

TXL_EVENT(obj_buzzybeetle_ceiling, Draw_0) { HangingDraw(self); }
