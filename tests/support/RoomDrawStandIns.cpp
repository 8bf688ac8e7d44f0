// The room draw's tables are in the program only when something in it draws rooms: the references
// here are weak, so that linking the stand-ins does not pull the room draw in.
#include "RoomDrawStandIns.h"

#include "Graphics_RoomDraw.h"

[[gnu::weak]] RoomDrawSpriteServices& RoomDraw_SpriteServices();
[[gnu::weak]] RoomDrawHooks& RoomDraw_Hooks();

void StandIn_FillRoomDraw() {
    if (&RoomDraw_SpriteServices) {
        RoomDrawSpriteServices& s = RoomDraw_SpriteServices();
        if (!s.exists) s.exists = [](int32_t) { return false; };
        if (!s.drawInstance) s.drawInstance = [](CInstance*, bool) {};
        if (!s.draw) s.draw = [](int32_t, float, float, float, float, float, float, uint32_t, float) {};
        if (!s.drawPart)
            s.drawPart = [](int32_t, int32_t, float, float, float, float, float, float, float, float, uint32_t, float) {};
        if (!s.drawBackground)
            s.drawBackground = [](int32_t, int32_t, float, float, float, float, bool, bool, uint32_t, float) {};
        if (!s.size) s.size = [](int32_t, int32_t*, int32_t*) { return false; };
    }
    if (&RoomDraw_Hooks) {
        RoomDrawHooks& h = RoomDraw_Hooks();
        if (!h.clock) h.clock = [] { return int64_t(0); };
        if (!h.setShader) h.setShader = [](int32_t) {};
        if (!h.currentShader) h.currentShader = [] { return int32_t(-1); };
    }
}
