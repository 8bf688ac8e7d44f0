// The room draw: the draw phase of a frame (pre-draw, the views or the whole room, post-draw,
// the GUI events), the layers from the deepest to the nearest and their elements.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "Graphics_DrawPass.h"

struct CRoom;
struct CInstance;
struct CLayer;
struct CLayerTilemapElement;
struct CBackground;

// The engine clock and the shader calls of the room draw; the shell installs them (the boot
// checks every one).
#define ROOM_DRAW_HOOKS(NEED, OBSERVER)                                   \
    /* The engine clock in microseconds (clears are timed by it). */      \
    NEED(int64_t, clock, ())                                              \
    /* Sets a shader as scripts do (-1: none) and answers the one set. */ \
    NEED(void, setShader, (int32_t shader))                               \
    NEED(int32_t, currentShader, ())
struct RoomDrawHooks {
    ROOM_DRAW_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomDrawHooks& RoomDraw_Hooks();

// The time the draw spent clearing targets and taking the application surface off the stack
// since the last call (µs); the frame timing takes it once per frame.
int64_t RoomDraw_TakeClearTime();

// Layers as the draw passes treat them. The effect method and the script run with the layer as
// event_object and the given event; the previous event is put back afterwards.
struct RValue;
void Layer_CallEffectMethod(const CLayer* layer, const char* method, int32_t type, int32_t number);
// A method is called with the camera-script instance as self; a script index (-1: nothing) is
// performed by the layer-script instance, on the layer while it runs. Answers whether it ran.
bool Layer_RunScript(int32_t layerId, const RValue* value, int32_t type, int32_t number);
// -1: no shader.
void Layer_SetShader(int32_t shader);

// The draw phase of a frame.
void DrawRoom(CRoom* room);
void DrawTheRoom(CRoom* room, const ViewBounds& rect);
void Room_DrawLayers(CRoom* room, const ViewBounds& rect);
void Room_DrawEventPass(CRoom* room, int32_t type, int32_t number);
// The Pre-Draw pass; with clearFirst the target is cleared to the window colour before the first
// instance that draws. Answers whether it cleared.
bool Room_DrawPreDrawPass(CRoom* room, bool clearFirst);

// The application surface stretched into the rectangle (keeping its aspect ratio, centred, when
// asked); resetStates draws with blending, depth, culling and the like off and records the
// drawn scale for the mouse.
void AppSurface_Draw(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                     bool resetStates);
// x, y and depth are used only without a layer.
void Tilemap_DrawElement(const ViewBounds& rect, const CLayer* layer, const CLayerTilemapElement* map, float x, float y,
                         float depth);
// The texture and coordinates a tileset draws with; false when its page is not ready.
struct TilesetUV {
    struct GRTexture* texture;
    float uStep, vStep, uOffset, vOffset, tileU, tileV;
};
bool Tileset_BatchedUVs(const CBackground* tileset, TilesetUV* out);
