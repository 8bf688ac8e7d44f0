// A springboard fixed in place. It starts ready: until its first compression ends, a player who
// touches it stands on its top.
#include "Springboards.h"
#include "Names.h"
#include "Facade.h"

using namespace springboards;

TXL_EVENT(obj_trampoline_fixed, Create_0) {
    L(1); bi::event_inherited();
    L(2); FloorCreate(self, 1);
}

TXL_EVENT(obj_trampoline_fixed, Alarm_0) { L(1); self[v::s_ready] = 0; }

TXL_COLLISION(obj_trampoline_fixed, obj_playerparent) {
    L(1); FloorCollision(self, other, BoardCycle(), false, [] {});
}

TXL_EVENT(obj_trampoline_fixed, Other_7) {
    L(1); AnimationEnd(self, BoardCycle(), [self] { LaunchFromFloor(self, Camera::kPerPlayer); });
}

TXL_EVENT(obj_trampoline_fixed, Draw_0) { L(1); bi::draw_self(); }
