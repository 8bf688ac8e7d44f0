// The window's side of each drawn frame, as the room draw tells it and asks it: the application
// surface's use and size, the room and the views drawn (through which the mouse and the
// coordinate functions map), the scale the surface was shown at, the mouse, and the window's size
// and monitor.
#pragma once

#include <cstdint>

// The application surface: whether the game wants it (application_surface_enable), whether the
// frame draws into it, and its size.
struct WindowAppSurface {
    bool wanted = true, inUse = true;
    int32_t width = 0, height = 0;
};
WindowAppSurface Window_AppSurface();
void Window_SetAppSurface(bool inUse, int32_t width, int32_t height);
// The size it had when it was last turned off; false when there is none.
bool Window_RememberedAppSurfaceSize(int32_t* width, int32_t* height);
// Whether the draw shows the surface in the window by itself, and keeping its aspect ratio.
bool Window_ShowsAppSurface();
bool Window_KeepsAppSurfaceAspect();
// The scale the surface was shown at: the mouse reads the drawn columns over the full height.
void Window_SetAppSurfaceScale(float x, float y);

// The size the window was last made for (the surface's creation sets it); a fit to the views
// asks the window for a new one only when it differs.
void Window_GetFittedSize(int32_t* width, int32_t* height);
void Window_SetFittedSize(int32_t width, int32_t height);
void Window_FitClientSize(int32_t width, int32_t height);
// The monitor the window is on, {x, y, width, height}; false when none is known.
bool Window_MonitorRect(int32_t rect[4]);

// The room and the views this frame draws: a visible view's port on the surface and the room
// rectangle it shows (angle in degrees; surface -1: the application surface).
void Window_RecordRoom(float width, float height, bool cameraMode);
struct WindowView {
    bool visible = false;
    int32_t surface = -1, camera = -1;
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0;
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0, angle = 0;
};
void Window_RecordView(int32_t slot, const WindowView& view);

// The mouse of the first device, in window coordinates.
int32_t Window_MouseX();
int32_t Window_MouseY();
