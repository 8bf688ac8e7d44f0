// The main window's backend operations: size, place, border, fullscreen, cursor, mouse lock,
// caption and colour, the displays and the search for the display under a rectangle, and the
// display reset countdown that carries size and mode changes over to the graphics device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MainWindowState {
    int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;  // 0 or less: no limit
    bool fullscreen = false;
    bool bordered = true;
    int32_t cursorKind = 0;
    int32_t cursorSlot = 0;          // the slot shown (0 arrow, 1 none, ...)
    bool showCursor = true;          // the game's options allow a cursor at all
    bool mouseLocked = false;
    int32_t lockSettle = 0;          // frames the locked mouse still reports no motion
    std::string caption;
    bool hasCaption = false;
    uint32_t colour = 0xFF000000;
    int32_t requestedWidth = -1, requestedHeight = -1;
    int32_t displayResetCountdown = 0;
    bool geometryChanged = false;
    int32_t baseWidth = 640, baseHeight = 480;
    int32_t windowedWidth = 0, windowedHeight = 0;  // restored when leaving fullscreen
};
MainWindowState& Window_State();
void Window_ResetState();

// ---- Displays ----------------------------------------------------------------------------------
// Per display, 8 numbers: the part of the query rectangle on it (all 0 when it misses), then the
// display's own left, top, right, bottom. Returns the number of displays.
int32_t Display_GetVisibleRects(double left, double top, double right, double bottom, std::vector<double>* out);
// The display (as laid out above) that shares the most area with the rectangle, the first on
// ties; touching an edge counts as sharing none but still overlapping. Without any overlap the
// nearest display when allowNearest, else -1.
int32_t Display_FindForRect(double x, double y, double width, double height, int32_t count, const double* displays,
                            bool allowNearest);

// ---- The window ----------------------------------------------------------------------------------
void Window_Center();
bool Window_IsFullscreen();
void Window_SetFullscreen(bool fullscreen);
int32_t Window_GetClientWidth();
int32_t Window_GetClientHeight();
int32_t Window_GetClientX();
int32_t Window_GetClientY();
bool Window_GetShowBorder();
void Window_SetShowBorder(bool show);
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetSize(int32_t width, int32_t height);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_KeepOnDisplay();
void Window_SetMinWidth(int32_t value);
void Window_SetMaxWidth(int32_t value);
void Window_SetMinHeight(int32_t value);
void Window_SetMaxHeight(int32_t value);
int32_t Window_GetCursor();
// The slot a cursor kind shows; -1 when the kind leaves the visible cursor as it is.
int32_t Window_CursorSlot(int32_t kind, bool locked);
// Window_SetCursor is declared with the window (Win32_Window.h).
bool Window_GetMouseLocked();
void Window_SetMouseLocked(bool locked);
int32_t Window_GetMouseDeltaX();
int32_t Window_GetMouseDeltaY();
int32_t Window_GetMouseX();
int32_t Window_GetMouseY();
void Window_SetMousePosition(int32_t x, int32_t y);
void Window_SetCaption(const char* text);
const char* Window_GetCaption();  // null before any caption was set
uint32_t Window_GetColour();
void Window_SetColour(uint32_t colour);
int32_t Window_GetBaseWidth();
int32_t Window_GetBaseHeight();
bool Window_HasFocus();

// ---- The display reset countdown ---------------------------------------------------------------
enum class DisplayResetStep : uint8_t { None, ApplySize, Reset };
// Once per frame before the step: above 1 the pending size is applied and the count goes down;
// at 1 the display is reset and the count ends.
DisplayResetStep Window_DisplayResetTick();
bool Window_DisplayResetPending();  // the next frame's tick resets the display
void Window_ArmDisplayReset();       // a size, style or mode change: 10 frames (1 stays 1)
void Window_RequestDisplayReset();   // display_reset: before the next step
