// The main window's backend. A change of size, style or mode is recorded at once and carried
// over to the graphics device by the display reset countdown, never here.
#include "Win32_WindowM.h"

#include <algorithm>
#include <cmath>

#include "CommandLine.h"
#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/WindowModeM.h"
#include "HostSystem.h"
#include "IO_Main.h"
#include "Win32_Mapping.h"
#include "Win32_Window.h"

namespace {

// The window's recorded settings and countdowns. The client rectangle is not kept here: ClientRect
// asks the host for it on each call, so a move or resize made outside these functions is seen too.
MainWindowState s_window;

HostRect ClientRect() { return Host()->WindowState().rect; }

// The slot is recorded even while showCursor is false; only the host call is held back. A negative
// slot leaves both the record and the visible cursor alone.
void ApplyCursorSlot(int32_t slot) {
    if (slot < 0) return;
    s_window.cursorSlot = slot;
    if (s_window.showCursor) Host()->SetCursorShape(slot);
}

}  // namespace

MainWindowState& Window_State() { return s_window; }

// At pre-initialisation: the window state and the view port table start afresh.
void Window_ResetState() {
    s_window = MainWindowState{};
    ViewPort_Reset();
}

// Takes edges, not a width and height. Two displays spanning 0 to 1920 and 1920 to 3840, asked
// about left 1800 and right 2440, give visible parts of 1800 to 1920 and 1920 to 2440.
int32_t Display_GetVisibleRects(double left, double top, double right, double bottom, std::vector<double>* out) {
    out->clear();
    IHostSystem* host = Host();
    int32_t count = 0;
    for (int32_t i = 0, n = host->DisplayCount(); i < n; ++i) {
        HostDisplay display;
        // A display the host cannot describe adds no row and is not counted, so a row number in
        // the result need not equal the host's display index.
        if (!host->Display(i, &display)) continue;
        const double dl = display.bounds.x, dt = display.bounds.y;
        const double dr = dl + display.bounds.w, db = dt + display.bounds.h;
        double visible[4] = {0, 0, 0, 0};
        // The comparisons are strict, so a rectangle that merely touches a display's edge keeps
        // the four zeros.
        if (right > dl && left < dr && bottom > dt && top < db) {
            visible[0] = std::max(left, dl);
            visible[1] = std::max(top, dt);
            visible[2] = std::min(right, dr);
            visible[3] = std::min(bottom, db);
        }
        out->insert(out->end(), {visible[0], visible[1], visible[2], visible[3], dl, dt, dr, db});
        ++count;
    }
    return count;
}

int32_t Display_FindForRect(double x, double y, double width, double height, int32_t count, const double* displays,
                            bool allowNearest) {
    const double right = x + width, bottom = y + height;
    int32_t overlapping = -1, nearest = -1;
    double bestArea = -1, bestDistance = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Skips the four visible-part numbers of the row to reach the display's own edges.
        const double* d = displays + size_t(i) * 8 + 4;
        const double dl = d[0], dt = d[1], dr = d[2], db = d[3];
        // Unlike Display_GetVisibleRects, this counts a shared edge as overlap. Its area is 0,
        // which still beats the starting bestArea of -1, so such a display is found when no other
        // shares more.
        if (!(right < dl || x > dr || bottom < dt || y > db)) {
            const double area = (std::min(right, dr) - std::max(x, dl)) * (std::min(bottom, db) - std::max(y, dt));
            if (area > bestArea) {
                bestArea = area;
                overlapping = i;
            }
            continue;
        }
        // The gap on an axis is 0 where the spans meet. A window starting at x 2000 beside a
        // display ending at 1920, level with it, has gaps 80 and 0 and so distance 80.
        const double gapX = right < dl ? dl - right : (x > dr ? x - dr : 0);
        const double gapY = bottom < dt ? dt - bottom : (y > db ? y - db : 0);
        const double distance = std::sqrt(gapX * gapX + gapY * gapY);
        if (nearest < 0 || distance < bestDistance) {
            nearest = i;
            bestDistance = distance;
        }
    }
    if (overlapping >= 0) return overlapping;
    return allowNearest ? nearest : -1;
}

// Centres on the host's display 0, whichever display the window is on now.
void Window_Center() {
    if (s_window.fullscreen || g_Switches.wallpaper) return;
    HostDisplay display;
    if (!Host()->Display(0, &display)) return;
    HostRect rect = ClientRect();
    // On a 1920 by 1080 display at the origin, a 640 by 480 window lands at x 640, y 300. A window
    // larger than the display gets a negative offset.
    rect.x = display.bounds.x + (display.bounds.w - rect.w) / 2;
    rect.y = display.bounds.y + (display.bounds.h - rect.h) / 2;
    Host()->SetWindowRect(rect);
}

bool Window_IsFullscreen() { return s_window.fullscreen; }

void Window_SetFullscreen(bool fullscreen) {
    if (fullscreen == s_window.fullscreen) return;
    if (fullscreen) {
        // The windowed size must be read before the host switches, because ClientRect reports the
        // window as it is at the time of the call.
        const HostRect rect = ClientRect();
        s_window.windowedWidth = rect.w;
        s_window.windowedHeight = rect.h;
    }
    s_window.fullscreen = fullscreen;
    s_window.displayResetCountdown = 10;
    s_window.geometryChanged = true;
    Host()->SetWindowFullscreen(fullscreen);
    // A border change made while fullscreen applies on the way back.
    if (!fullscreen) Host()->SetWindowBorderless(!s_window.bordered);
}

int32_t Window_GetClientWidth() { return ClientRect().w; }
int32_t Window_GetClientHeight() { return ClientRect().h; }
int32_t Window_GetClientX() { return ClientRect().x; }
int32_t Window_GetClientY() { return ClientRect().y; }

bool Window_GetShowBorder() { return s_window.bordered; }

// The host places windows by their client area, so a border change leaves the client area where
// it is on screen; only the frame around it comes or goes.
void Window_SetShowBorder(bool show) {
    if (show == s_window.bordered) return;
    s_window.bordered = show;
    // In fullscreen the choice is only recorded; Window_SetFullscreen(false) hands it to the host.
    if (s_window.fullscreen) return;
    s_window.displayResetCountdown = 10;
    s_window.geometryChanged = true;
    Host()->SetWindowBorderless(!show);
}

void Window_SetPosition(int32_t x, int32_t y) {
    if (s_window.fullscreen || g_Switches.wallpaper) return;
    HostRect rect = ClientRect();
    rect.x = x;
    rect.y = y;
    Host()->SetWindowRect(rect);
}

// A count of 0 to 10 other than 1 goes to 10, so further changes during the countdown push the
// reset back. A count of 1 stays, so a reset due at the next tick is not delayed.
void Window_ArmDisplayReset() {
    int32_t& countdown = s_window.displayResetCountdown;
    if (countdown != 1 && countdown <= 10) countdown = 10;
}

void Window_RequestDisplayReset() { s_window.displayResetCountdown = 1; }

void Window_SetSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // Recorded before the comparison below, so the request is remembered even when the window
    // already has that size.
    s_window.requestedWidth = width;
    s_window.requestedHeight = height;
    HostRect rect = ClientRect();
    if (rect.w == width && rect.h == height) return;
    // The swap chain takes the size at the next display reset; in full screen it is dropped then.
    Graphics_SetPendingWindowSize(width, height);
    if (s_window.fullscreen) return;
    Window_ArmDisplayReset();
    s_window.geometryChanged = true;
    // The window takes its new size now; the swap chain follows when the countdown ends.
    rect.w = width;
    rect.h = height;
    Host()->SetWindowRect(rect);
}

// The place goes first. Window_SetSize then reads the rectangle from the host again and changes
// only its width and height. Window_SetPosition does not set geometryChanged, so it is set here
// for a pure move.
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    s_window.geometryChanged = true;
}

// Acts only when the window neither overlaps nor touches a display. It is then moved to the
// nearest one, and only along the axes on which it lies outside.
void Window_KeepOnDisplay() {
    const HostRect rect = ClientRect();
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    std::vector<double> displays;
    const int32_t count = Display_GetVisibleRects(x, y, x + w, y + h, &displays);
    if (Display_FindForRect(x, y, w, h, count, displays.data(), false) >= 0) return;
    const int32_t target = Display_FindForRect(x, y, w, h, count, displays.data(), true);
    // Without a single known display there is nowhere to move to.
    if (target < 0) return;
    const double* d = displays.data() + size_t(target) * 8 + 4;
    double nx = x, ny = y;
    // With a display from 0 to 1920 and a window 640 wide, x 2000 becomes 1280 and x -800 becomes
    // 0, so the window sits against the edge it had passed.
    if (x + w < d[0]) nx = d[0];
    else if (x > d[2]) nx = d[2] - w;
    if (y + h < d[1]) ny = d[1];
    else if (y > d[3]) ny = d[3] - h;
    Window_SetPosition(int32_t(nx), int32_t(ny));
    Window_SetSize(rect.w, rect.h);
    s_window.geometryChanged = true;
}

void Window_SetMinWidth(int32_t value) { s_window.minWidth = value; }
void Window_SetMaxWidth(int32_t value) { s_window.maxWidth = value; }
void Window_SetMinHeight(int32_t value) { s_window.minHeight = value; }
void Window_SetMaxHeight(int32_t value) { s_window.maxHeight = value; }

int32_t Window_GetCursor() { return s_window.cursorKind; }

// A locked mouse gives slot 1, no cursor, whatever the kind. Kinds without a case, such as -20,
// give -1, which ApplyCursorSlot ignores.
int32_t Window_CursorSlot(int32_t kind, bool locked) {
    if (locked) return 1;
    switch (kind) {
    case 0: case -2: return 0;
    case -1: case -5: return 1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12: case -21: return 10;
    case -13: case -14: case -15: case -16: case -17: case -18: return 11;
    case -19: return 12;
    case -22: return 14;
    default: return -1;
    }
}

void Window_SetCursor(int32_t kind) {
    // The kind is kept even while the mouse is locked and the slot shows none, so
    // Window_SetMouseLocked can map it again on unlocking.
    s_window.cursorKind = kind;
    ApplyCursorSlot(Window_CursorSlot(kind, s_window.mouseLocked));
}

bool Window_GetMouseLocked() { return s_window.mouseLocked; }

void Window_SetMouseLocked(bool locked) {
    if (locked == s_window.mouseLocked) return;
    // Locking and unlocking both restart the settle count; a call that changes nothing leaves it
    // running.
    s_window.lockSettle = 10;
    s_window.mouseLocked = locked;
    ApplyCursorSlot(Window_CursorSlot(s_window.cursorKind, locked));
}

int32_t Window_GetMouseDeltaX() {
    int32_t x = 0, y = 0;
    IO_GetMouseDelta(&x, &y);
    return x;
}

int32_t Window_GetMouseDeltaY() {
    int32_t x = 0, y = 0;
    IO_GetMouseDelta(&x, &y);
    return y;
}

int32_t Window_GetMouseX() {
    int32_t x = 0, y = 0;
    IO_GetDeviceMouse(0, &x, &y);
    return x;
}

int32_t Window_GetMouseY() {
    int32_t x = 0, y = 0;
    IO_GetDeviceMouse(0, &x, &y);
    return y;
}

// Without the focus the call is dropped, so the game does not pull the pointer away from another
// window.
void Window_SetMousePosition(int32_t x, int32_t y) {
    if (Window_HasFocus()) Host()->WarpMouse(x, y);
}

void Window_SetCaption(const char* text) {
    // Null is stored as an empty caption. That still counts as set, so Window_GetCaption then
    // returns an empty text rather than null.
    s_window.caption = text ? text : "";
    s_window.hasCaption = true;
    Host()->SetWindowTitle(s_window.caption.c_str());
}

// The pointer is into the stored caption and holds only until the caption is next set or the state
// is reset.
const char* Window_GetCaption() { return s_window.hasCaption ? s_window.caption.c_str() : nullptr; }

uint32_t Window_GetColour() { return s_window.colour & 0xFFFFFFu; }
// The top byte is forced to FF in the store and masked off on reading: 0x0000FF is kept as
// 0xFF0000FF and read back as 0x0000FF.
void Window_SetColour(uint32_t colour) { s_window.colour = colour | 0xFF000000u; }

int32_t Window_GetBaseWidth() { return s_window.baseWidth; }
int32_t Window_GetBaseHeight() { return s_window.baseHeight; }

bool Window_HasFocus() { return Host()->WindowState().focused; }

bool Window_DisplayResetPending() { return s_window.displayResetCountdown == 1; }

// From 10, nine ticks return ApplySize and bring the count to 1; the tenth returns Reset and
// leaves 0, after which ticks return None until the countdown is armed again.
DisplayResetStep Window_DisplayResetTick() {
    int32_t& countdown = s_window.displayResetCountdown;
    if (countdown > 1) {
        --countdown;
        return DisplayResetStep::ApplySize;
    }
    if (countdown == 1) {
        countdown = 0;
        return DisplayResetStep::Reset;
    }
    return DisplayResetStep::None;
}
