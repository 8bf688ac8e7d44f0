/*
 * Passes what the room draw knows about a frame into the shared MappingWorld record and reads it
 * back, keeping no state of its own. The surface's remembered size and its automatic drawing come
 * from Display_Settings instead. Most setters only record; recording a view also updates the view
 * port table, and fitting the client size goes through Window_SetSize, with its display reset
 * countdown.
 */
#include "Window_Frame.h"

#include "HostSystem.h"
#include "Win32_Mapping.h"
#include "Win32_WindowM.h"

WindowAppSurface Window_AppSurface() {
    const MappingWorld& world = Mapping_World();
    return {world.surfaceWanted, world.surfaceInUse, world.surfaceWidth, world.surfaceHeight};
}

void Window_SetAppSurface(bool inUse, int32_t width, int32_t height) {
    MappingWorld& world = Mapping_World();
    world.surfaceInUse = inUse;
    world.surfaceWidth = width;
    world.surfaceHeight = height;
}

bool Window_RememberedAppSurfaceSize(int32_t* width, int32_t* height) {
    const DisplaySettings& display = Display_Settings();
    // Both sides must be positive; otherwise the caller's width and height are left untouched.
    if (display.surfaceSavedWidth <= 0 || display.surfaceSavedHeight <= 0) return false;
    *width = display.surfaceSavedWidth;
    *height = display.surfaceSavedHeight;
    return true;
}

bool Window_ShowsAppSurface() { return Display_Settings().surfaceAutoDraw; }
bool Window_KeepsAppSurfaceAspect() { return Mapping_World().keepAspect; }

void Window_SetAppSurfaceScale(float x, float y) {
    MappingWorld& world = Mapping_World();
    world.drawScaleX = x;
    world.drawScaleY = y;
}

void Window_GetFittedSize(int32_t* width, int32_t* height) {
    const MappingWorld& world = Mapping_World();
    *width = world.recordWidth;
    *height = world.recordHeight;
}

// Only notes the size; Window_FitClientSize is what resizes the window.
void Window_SetFittedSize(int32_t width, int32_t height) {
    MappingWorld& world = Mapping_World();
    world.recordWidth = width;
    world.recordHeight = height;
}

void Window_FitClientSize(int32_t width, int32_t height) { Window_SetSize(width, height); }

// Reads the host's display 0. The last two numbers are a width and height, not right and bottom
// edges.
bool Window_MonitorRect(int32_t rect[4]) {
    HostDisplay display;
    if (!Host()->Display(0, &display)) return false;
    rect[0] = display.bounds.x, rect[1] = display.bounds.y, rect[2] = display.bounds.w, rect[3] = display.bounds.h;
    return true;
}

void Window_RecordRoom(float width, float height, bool cameraMode) {
    MappingWorld& world = Mapping_World();
    world.roomExists = true;
    world.roomWidth = width;
    world.roomHeight = height;
    world.cameraMode = cameraMode;
}

void Window_RecordView(int32_t slot, const WindowView& v) {
    if (slot < 0 || slot >= kRoomViews) return;
    MappingWorld& world = Mapping_World();
    // Cleared first, so a view that is now hidden leaves no port from an earlier frame behind.
    ViewPort_Clear(slot);
    world.viewVisible[slot] = v.visible;
    world.viewSurface[slot] = v.surface;
    if (v.visible)
        ViewPort_Set(slot, v.portX, v.portY, v.portWidth, v.portHeight, v.viewX, v.viewY, v.viewWidth, v.viewHeight,
                     v.angle, v.surface, v.camera);
}

int32_t Window_MouseX() { return Window_GetDeviceMouseX(0); }
int32_t Window_MouseY() { return Window_GetDeviceMouseY(0); }
