// What a pass of the draw shares with the drawing beneath it: the area the pass shows, whether a
// quad may show in it, and the GUI view the surface stack puts back.
#pragma once

#include <cstdint>

#include "Graphics_View.h"

// The area the current pass shows, as the draw above sets it; otherwise the device's view.
ViewBounds Draw_VisibleRect();
void Draw_SetVisibleRect(const ViewBounds& rect);
void Draw_ForgetVisibleRect();

// Whether the flat quad with these four corners, at the current drawing depth and under the
// world matrix, may show in the current pass: false only when all four lie outside one plane of
// the view and projection in use, so nothing of it reaches a pixel. Always true while culling is
// suppressed or a user shader (which may move vertices) is set.
bool Draw_QuadMayShow(const float* xs, const float* ys);

// Set while the GUI events run; the surface stack puts the GUI view back when its last target
// is taken off then.
extern bool g_DrawingGUI;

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
