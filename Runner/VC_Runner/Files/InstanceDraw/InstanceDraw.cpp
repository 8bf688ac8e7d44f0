#include "InstanceDraw.h"

#include "Sprite_Main.h"

CInstance* g_DrawingInstance = nullptr;

namespace {
constexpr int32_t kDrawEvent = 8;
constexpr int32_t kDraw = 0;
}  // namespace

TOLVANE_NEEDS_TABLE(RoomDrawSpriteServices, RoomDraw_SpriteServices, "Room draw sprite service", ROOM_DRAW_SPRITE_SERVICES)

void InstanceDraw_InstallSpriteServices() {
    RoomDrawSpriteServices& s = RoomDraw_SpriteServices();
    s.exists = Sprite_Exists;
    s.drawInstance = Sprite_DrawForInstance;
    s.draw = Sprite_DrawById;
    s.drawPart = Sprite_DrawPartById;
    s.drawBackground = Sprite_DrawBackgroundById;
    s.size = Sprite_GetSize;
}

void Room_DrawInstance(CInstance* instance) {
    OwnEventCalls draws(kDrawEvent, kDraw);
    Draw_Instance(instance, draws, RoomDraw_SpriteServices());
}
