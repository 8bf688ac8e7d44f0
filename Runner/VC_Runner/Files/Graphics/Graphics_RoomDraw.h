// The room draw: the draw phase of a frame (pre-draw, the views or the whole room, post-draw,
// the GUI events), the layers from the deepest to the nearest and their elements.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "DirectX11/Graphics_DisplayM.h"

struct CRoom;
struct CInstance;
struct CLayer;
struct CLayerTilemapElement;
struct CBackground;

// What the room draw needs of sprites, which stand above it; the shell installs them (the boot
// checks every one).
#define ROOM_DRAW_SPRITE_SERVICES(NEED, OBSERVER)                                               \
    NEED(bool, exists, (int32_t sprite))                                                        \
    /* An instance without a Draw event draws its sprite (simple: unscaled, unrotated form). */ \
    NEED(void, drawInstance, (CInstance* instance, bool simple))                                \
    /* subimg is floored; angle in degrees. */                                                  \
    NEED(void, draw, (int32_t sprite, float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)) \
    NEED(void, drawPart, (int32_t sprite, int32_t frame, float left, float top, float width, float height, float x, float y, float xscale, float yscale, uint32_t colour, float alpha)) \
    /* A background element: the sprite tiled with its origin at (0, 0). */                     \
    NEED(void, drawBackground, (int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha)) \
    /* The sprite's size, for stretched backgrounds; false when there is no such sprite. */     \
    NEED(bool, size, (int32_t sprite, int32_t* width, int32_t* height))
struct RoomDrawSpriteServices {
    ROOM_DRAW_SPRITE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomDrawSpriteServices& RoomDraw_SpriteServices();

// The room area the current pass shows; outside the room draw, the graphics layer's view.
ViewBounds Draw_VisibleRect();
void Draw_SetVisibleRect(const ViewBounds& rect);
void Draw_ForgetVisibleRect();

// The instance whose Draw event runs (null outside one).
extern CInstance* g_DrawingInstance;
// The view being drawn; 0 outside the draw.
extern int32_t g_ViewCurrent;

// What the room draw reads of the frame loop and the profiler, which stand above it; the shell
// installs them (the boot checks every one).
#define ROOM_DRAW_HOOKS(NEED, OBSERVER)                                                      \
    NEED(void, profilerPush, (int32_t category, int32_t section)) /* only while profiling */ \
    NEED(void, profilerPop, ())                                                              \
    NEED(int32_t, cursorSprite, ())                                                          \
    NEED(int32_t, cursorFrame, ())                                                           \
    /* The engine clock in microseconds (clears are timed by it). */                         \
    NEED(int64_t, clock, ())                                                                 \
    /* Sets a shader as scripts do (-1: none) and answers the one set. */                    \
    NEED(void, setShader, (int32_t shader))                                                  \
    NEED(int32_t, currentShader, ())                                                         \
    /* The element kinds the areas above draw: particle systems and sequences. */           \
    NEED(void, drawParticleElement, (const CLayer* layer, const CLayerParticleElement* element)) \
    NEED(void, drawSequenceElement, (CRoom * room, const CLayer* layer, CLayerSequenceElement* element)) \
    /* Drawn over everything after the GUI events (the debug overlay). */                    \
    NEED(void, drawOverlay, ())
struct CLayerParticleElement;
struct CLayerSequenceElement;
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

// Set while the GUI events run; the surface stack puts the GUI view back when its last target
// is taken off then.
extern bool g_RoomDrawInGUI;

void DrawTheRoom(CRoom* room, const ViewBounds& rect);
void Room_DrawLayers(CRoom* room, const ViewBounds& rect);
// An instance as the layers pass draws it: its Draw event, else its sprite.
void Room_DrawInstance(CInstance* instance);
void Room_DrawEventPass(CRoom* room, int32_t type, int32_t number);
// The Pre-Draw pass; with clearFirst the target is cleared to the window colour before the first
// instance that draws. Answers whether it cleared.
bool Room_DrawPreDrawPass(CRoom* room, bool clearFirst);

// The GUI layer's transform: the view matrix the GUI events draw with, its inverse (window to
// GUI, kept for the mouse), and its scales and offsets.
struct Matrix;
void Display_ComputeGUITransform(Matrix* view, Matrix* inverse, float* scaleX, float* scaleY, float* offsetX,
                                 float* offsetY);
// display_set_gui_size and display_set_gui_maximise: the new transform at once.
void Display_UpdateGUISize();
// The full-window GUI view (viewport, projection, view and visible rectangle).
void Display_ResetGUIView();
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
