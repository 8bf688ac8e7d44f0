// What the room draw shares with the drawing beneath it: the room area the pass shows, the
// instance being drawn, the sprite draws it asks for, and the GUI view the surface stack puts back.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "DirectX11/Graphics_DisplayM.h"

struct CInstance;

// What the room draw needs of sprites, which stand above it; the shell installs them (the boot
// checks every one).
#define ROOM_DRAW_SPRITE_SERVICES(NEED, OBSERVER)                                               \
    NEED(bool, exists, (int32_t sprite))                                                        \
    /* An instance without a Draw event draws its sprite, if it has one (simple: unscaled,     \
       unrotated form). */                                                                      \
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

// Whether the flat quad with these four corners, at the current drawing depth and under the
// world matrix, may show in the current pass: false only when all four lie outside one plane of
// the view and projection in use, so nothing of it reaches a pixel. Always true while culling is
// suppressed or a user shader (which may move vertices) is set.
bool Draw_QuadMayShow(const float* xs, const float* ys);

// The instance whose Draw event runs (null outside one).
extern CInstance* g_DrawingInstance;

// An instance as the layers pass draws it: its Draw event, else its sprite.
void Room_DrawInstance(CInstance* instance);

// Set while the GUI events run; the surface stack puts the GUI view back when its last target
// is taken off then.
extern bool g_RoomDrawInGUI;

// The back buffer's size, at least 1 x 1.
int32_t Display_WindowWidth();
int32_t Display_WindowHeight();
// Whether the application surface is on and exists.
bool AppSurface_InUse();

// The GUI layer's transform: the view matrix the GUI events draw with, its inverse (window to
// GUI, kept for the mouse), and its scales and offsets.
struct Matrix;
void Display_ComputeGUITransform(Matrix* view, Matrix* inverse, float* scaleX, float* scaleY, float* offsetX,
                                 float* offsetY);
// display_set_gui_size and display_set_gui_maximise: the new transform at once.
void Display_UpdateGUISize();
// The full-window GUI view (viewport, projection, view and visible rectangle).
void Display_ResetGUIView();
