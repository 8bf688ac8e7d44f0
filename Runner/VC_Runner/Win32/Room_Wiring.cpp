// What the layer code and the layer elements ask of the frame loop and the sprites.
#include "Runner_Wiring.h"
#include "Function_Instance.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_RoomDraw.h"
#include "Object_Class.h"
#include "Room_Elements.h"
#include "Room_Functions.h"
#include "Room_Tilemap.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Room.h"
#include "Sprite_Main.h"

void Runner_InstallLayerServices() {
    // The layer code destroys the instances of a destroyed layer and reaches the live rooms.
    Layer_Services().destroyInstance = [](int32_t id) { Command_DestroyInstances(nullptr, nullptr, id, true, false); };
    Layer_Services().liveRoom = [](int32_t index) { return index >= 0 && index < g_RunRoom.rooms.Length() ? g_RunRoom.rooms[index] : nullptr; };
    Layer_Services().currentRoom = Run_GetCurrentRoom;
    // Layer elements animate by their sprites' frames and playback speeds.
    Element_SpriteServices().frameCount = Sprite_GetFrameCount;
    Element_SpriteServices().speed = Sprite_GetSpeed;
}

// draw_tilemap and draw_tile draw through the room draw's tilemap code, at the caller's depth.
void Runner_InstallTilemapDrawServices() {
    TilemapDrawServices& s = Tilemap_DrawServices();
    s.drawTilemap = [](const CLayerTilemapElement* map, float x, float y, float depth) {
        Tilemap_DrawElement(Graphics_GetViewBounds(), nullptr, map, x, y, depth);
    };
    s.drawTile = [](int32_t tileset, uint32_t tileData, int32_t frame, float x, float y, float depth) {
        CLayerTilemapElement one;  // a map of one cell
        one.tileset = tileset;
        one.width = one.height = 1;
        one.frame = float(frame);
        one.cells = &tileData;
        Tilemap_DrawElement(Graphics_GetViewBounds(), nullptr, &one, x, y, depth);
        one.cells = nullptr;  // not its own
    };
    s.drawDepth = [](QBObjectBase* self) {
        return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self)->m_depth : 0.0f;
    };
}
