/*
 * Moves the window and the swap chain between windowed and full-screen mode and carries out
 * requested size changes. The startup decision and Graphics_SetPendingWindowSize record what is
 * wanted in one shared state; GR_D3D_ApplyWindowMode, run by a device reset, compares it with the
 * host's full-screen request, resizes the swap chain, places the window and clears the pending
 * size. Pending and startup sizes use -1 for none.
 */
#include "WindowModeM.h"

#include "Console.h"
#include "Graphics_DisplayM.h"
#include "Graphics_View.h"

namespace {

WindowModeState s_mode;

WindowModeHost& WindowHost() { return GR_WindowModeHost(); }

void PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t rect[4] = {x, y, width, height};
    WindowHost().placeWindow(rect);
}

// Centred on the window's monitor with the back buffer's size.
void CentreWindow(int32_t width, int32_t height) {
    int32_t monitor[4] = {0, 0, width, height};
    WindowHost().monitorRect(monitor);
    // The monitor's origin is added so the window stays on that monitor: 1280x720 on a 1920x1080
    // monitor starting at x = 1920 is placed at 2240, 180.
    PlaceWindow(monitor[0] + (monitor[2] - width) / 2, monitor[1] + (monitor[3] - height) / 2, width, height);
}

}  // namespace

void GR_D3D_DecideStartupFullscreen(int32_t& width, int32_t& height, uint32_t flags) {
    const bool fullscreen = g_InitFlagsDecideFullScreen
                                ? (flags & 1) != 0
                                : WindowHost().fullscreenRequested();
    WindowHost().setFullscreenRequest(fullscreen);
    s_mode.fullscreenActive = fullscreen;
    // Keeps the size asked for before it is replaced by the monitor's. Asking for 1280x720 on a
    // 1920x1080 monitor stores 1280x720 here and returns 1920x1080.
    s_mode.startupWidth = fullscreen ? width : -1;
    s_mode.startupHeight = fullscreen ? height : -1;
    if (!fullscreen) return;
    WindowHost().setPresentation(true);
    int32_t monitor[4] = {0, 0, width, height};
    WindowHost().monitorRect(monitor);
    width = s_mode.clientWidth = monitor[2];
    height = s_mode.clientHeight = monitor[3];
}

bool g_InitFlagsDecideFullScreen = false;
WindowModeState& GR_WindowMode() { return s_mode; }

void Graphics_SetPendingWindowSize(int32_t width, int32_t height) {
    s_mode.pendingWidth = width;
    s_mode.pendingHeight = height;
}

bool GR_D3D_ApplyWindowMode() {
    const bool requested = WindowHost().fullscreenRequested();
    // The back buffer's size the swap chain is set up for; the device's own once it is.
    int32_t backWidth = GR_D3D_BackBufferWidth(), backHeight = GR_D3D_BackBufferHeight();
    bool wasFullscreen = s_mode.fullscreenActive;
    // First return to a window after a full-screen start: the startup size becomes the pending one
    // unless another is already waiting. It is then cleared, so this happens once.
    if (!requested && s_mode.startupWidth >= 0) {
        if (s_mode.pendingWidth < 0) Graphics_SetPendingWindowSize(s_mode.startupWidth, s_mode.startupHeight);
        s_mode.startupWidth = s_mode.startupHeight = -1;
        wasFullscreen = true;
    }
    // Full screen before and after: the back buffer keeps its size and a pending size is not used.
    const bool staying = requested && wasFullscreen;
    const bool pending = s_mode.pendingWidth >= 0 && s_mode.pendingHeight >= 0;
    int32_t targetWidth = pending && !staying ? s_mode.pendingWidth : backWidth;
    int32_t targetHeight = pending && !staying ? s_mode.pendingHeight : backHeight;
    // Leaving full screen without a new size goes back to the saved windowed size; taken as the
    // back buffer's (the monitor's) size it would keep a monitor-sized window.
    if (!requested && wasFullscreen && !pending && s_mode.savedWidth > 0 && s_mode.savedHeight > 0) {
        targetWidth = s_mode.savedWidth;
        targetHeight = s_mode.savedHeight;
    }
    const bool sameSize = staying || (targetWidth == backWidth && targetHeight == backHeight);
    // An unchanged size leaves the window where it is instead of centring it.
    if (sameSize) s_mode.keepPlacement = true;
    if (!requested) {
        if (wasFullscreen) WindowHost().setPresentation(false);
        s_mode.fullscreenActive = false;
        if (!pending && !sameSize) {
            s_mode.clientWidth = s_mode.savedWidth;
            s_mode.clientHeight = s_mode.savedHeight;
        }
    } else if (!staying) {
        // A window that never had a size asked for comes back at the size it leaves with.
        if (s_mode.savedWidth <= 0 || s_mode.savedHeight <= 0) {
            s_mode.savedWidth = backWidth;
            s_mode.savedHeight = backHeight;
        }
        WindowHost().setPresentation(true);
        s_mode.fullscreenActive = true;
        // The current back buffer size is the starting value, in case the host fills in no
        // monitor.
        int32_t monitor[4] = {0, 0, backWidth, backHeight};
        WindowHost().monitorRect(monitor);
        backWidth = s_mode.clientWidth = monitor[2];
        backHeight = s_mode.clientHeight = monitor[3];
    }
    if (pending && !requested) {
        backWidth = s_mode.pendingWidth;
        backHeight = s_mode.pendingHeight;
    }
    if (requested) {
        // A size asked for while in full screen is kept for the way back, unless it was dropped.
        if (pending && !staying) {
            s_mode.savedWidth = s_mode.pendingWidth;
            s_mode.savedHeight = s_mode.pendingHeight;
        }
        if (!s_mode.keepPlacement) {
            g_DebugConsole->Output("Resizing fullscreen window...\n");
            CentreWindow(backWidth, backHeight);
        }
        GR_D3D_ResizeSwapChain(backWidth, backHeight);
    } else {
        // The saved size is updated just below, so with 800x600 pending, width is 800, savedHeight
        // becomes 600, and both back buffer and client size follow.
        const int32_t width = pending ? s_mode.pendingWidth : s_mode.savedWidth;
        if (pending) {
            s_mode.savedWidth = s_mode.pendingWidth;
            s_mode.savedHeight = s_mode.pendingHeight;
        }
        if (!sameSize && width > 0 && s_mode.savedHeight > 0) {
            backWidth = s_mode.clientWidth = width;
            backHeight = s_mode.clientHeight = s_mode.savedHeight;
        }
        GR_D3D_ResizeSwapChain(backWidth, backHeight);
        int32_t rect[4] = {0, 0, 0, 0};
        if (s_mode.keepPlacement && WindowHost().windowRect(rect)) {
            // The top-left corner stays; only the size is set, from the client size or, where that
            // is not positive, the back buffer.
            PlaceWindow(rect[0], rect[1], s_mode.clientWidth > 0 ? s_mode.clientWidth : GR_D3D_BackBufferWidth(),
                        s_mode.clientHeight > 0 ? s_mode.clientHeight : GR_D3D_BackBufferHeight());
        } else if (!s_mode.keepPlacement) {
            g_DebugConsole->Output("Resizing window...\n");
            CentreWindow(GR_D3D_BackBufferWidth(), GR_D3D_BackBufferHeight());
        }
        WindowHost().keepOnDisplay();
    }
    // Holds for one call, so the next change of size centres the window again unless it is set
    // anew.
    s_mode.keepPlacement = false;
    // Read back after the resize, so the display size follows what the device reports.
    Graphics_SetDisplaySize(GR_D3D_BackBufferWidth(), GR_D3D_BackBufferHeight());
    GR_D3D_Clear(0, 1.0f, 0, 7);
    // Cleared even when the size went unused, as when staying in full screen.
    s_mode.pendingWidth = s_mode.pendingHeight = -1;
    return true;
}

void GR_D3D_Reset() {
    // Without a device a pending size is left waiting for a later reset.
    if (!GR_D3D_Device) return;
    WindowHost().freeSurfaces();
    GR_D3D_ApplyWindowMode();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    WindowHost().resetRenderStates();
}

// Resizes the window at once but leaves the swap chain alone. The pending size stays set, so the
// next GR_D3D_ApplyWindowMode brings the back buffer to it; in full screen, active or requested,
// nothing happens here.
void Graphics_ApplyPendingWindowSize() {
    if (s_mode.fullscreenActive || WindowHost().fullscreenRequested()) return;
    if (s_mode.pendingWidth < 0 || s_mode.pendingHeight < 0) return;
    int32_t rect[4];
    if (!WindowHost().windowRect(rect)) return;
    PlaceWindow(rect[0], rect[1], s_mode.pendingWidth, s_mode.pendingHeight);
    Graphics_SetDisplaySize(s_mode.pendingWidth, s_mode.pendingHeight);
}
