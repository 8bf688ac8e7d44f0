// The springboard a player can carry: landed on from above it sinks and throws the player up;
// touched from the side by a player who may hold things it is picked up.
#include "Springboards.h"
#include "Names.h"
#include "Facade.h"

using namespace springboards;

TXL_EVENT(obj_trampoline, Create_0) {
    L(1); bi::event_inherited();
    L(2); FloorCreate(self, 0);
}

// A launch is allowed until 8 steps after a release began.
TXL_EVENT(obj_trampoline, Alarm_0) { L(1); self[v::s_ready] = 0; }

TXL_COLLISION(obj_trampoline, obj_playerparent) {
    L(1); FloorCollision(self, other, BoardCycle(), true, [] {});
}

TXL_EVENT(obj_trampoline, Other_7) {
    L(1); AnimationEnd(self, BoardCycle(), [self] { LaunchFromFloor(self, Camera::kOnce); });
}

// The board as it is, frame, scales and alpha included.
TXL_EVENT(obj_trampoline, Draw_0) { L(1); bi::draw_self(); }
