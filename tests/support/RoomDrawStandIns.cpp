// The room draw's tables are in the program only when something in it draws rooms: the references
// here are weak, so that linking the stand-ins does not pull the room draw in.
#include "RoomDrawStandIns.h"

#include "Graphics_RoomDraw.h"

[[gnu::weak]] RoomDrawHooks& RoomDraw_Hooks();

void StandIn_FillRoomDraw() {
    if (&RoomDraw_Hooks) {
        RoomDrawHooks& h = RoomDraw_Hooks();
        if (!h.clock) h.clock = [] { return int64_t(0); };
        if (!h.setShader) h.setShader = [](int32_t) {};
        if (!h.currentShader) h.currentShader = [] { return int32_t(-1); };
    }
}
