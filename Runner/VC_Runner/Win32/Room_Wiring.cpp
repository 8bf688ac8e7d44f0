// What the layer code and the layer elements ask of the frame loop and the sprites.
#include "Runner_Wiring.h"
#include "Function_Instance.h"

#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Room.h"
#include "Sprite_Main.h"

void Runner_InstallLayerServices() {
    // The layer code destroys the instances of a destroyed layer and reaches the live rooms.
    Layer_Services().destroyInstance = [](int32_t id) { Command_DestroyInstances(nullptr, nullptr, id, true, false); };
    g_LayerLiveRoom = [](int32_t index) { return index >= 0 && index < g_RunRoom.rooms.Length() ? g_RunRoom.rooms[index] : nullptr; };
    Layer_Services().currentRoom = Run_GetCurrentRoom;
    // Layer elements animate by their sprites' frames and playback speeds.
    Element_SpriteServices().frameCount = [](int32_t sprite) {
        const CSprite* s = Sprite_Get(sprite);
        return s ? s->m_frameCount : 0;
    };
    Element_SpriteServices().speed = Sprite_GetSpeed;
}
