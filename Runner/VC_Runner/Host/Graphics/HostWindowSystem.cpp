/*
 * Answers the device layer's questions about monitors, window placement, the cursor and refresh
 * timing, in two interchangeable ways behind one interface. The headless one touches no library:
 * it returns fixed desktop figures and remembers the last window rectangle and cursor position it
 * was given, so a later query reads them back. The SDL one keeps no state and asks SDL on each
 * call, turning SDL's client-area positions and sizes into the outer rectangles the interface
 * speaks of, and back. Callers get either through the two factory functions at the end and own the
 * result.
 */
#include "HostWindowSystem.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {

// One window and one cursor stand for all: the handles passed in are ignored, so two callers with
// different windows share the same rectangle.
class HeadlessWindowSystem final : public IHostWindowSystem {
public:
    HostMonitor MonitorFromWindow(HostWindowHandle) override { return 0; }
    bool GetMonitorInfo(HostMonitor monitor, HostMonitorInfo* info) override {
        // Monitor 0 is the one MonitorFromWindow gives; kNoMonitor (-1) and other numbers fail
        // with `info` left as it was.
        if (monitor != 0) return false;
        *info = {{0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, "HEADLESS"};
        return true;
    }
    int GetSystemMetrics(int metric) override {
        return metric == HOST_SM_CXSCREEN ? kWidth : metric == HOST_SM_CYSCREEN ? kHeight : 0;
    }
    uint32_t EnumDisplayFrequency(const char*) override { return 60; }
    bool GetWindowRect(HostWindowHandle, HostBounds* rect) override {
        *rect = window_;
        return true;
    }
    bool AdjustWindowRect(HostBounds*, uint32_t) override { return true; }  // no frame without a desktop
    bool SetWindowPos(HostWindowHandle, int x, int y, int width, int height) override {
        // Takes a position and a size but stores edges: (100, 50, 640, 480) becomes {100, 50, 740,
        // 530}, which GetWindowRect then returns.
        window_ = {x, y, x + width, y + height};
        return true;
    }
    void SetWindowStyle(HostWindowHandle, uint32_t) override {}
    void ShowWindow(HostWindowHandle) override {}
    void UpdateWindow(HostWindowHandle) override {}
    bool GetCursorPos(int* x, int* y) override {
        *x = cursorX_, *y = cursorY_;
        return true;
    }
    bool SetCursorPos(int x, int y) override {
        cursorX_ = x, cursorY_ = y;
        return true;
    }
    bool HasCompositor() override { return false; }
    HRESULT GetCompositionRefresh(uint32_t* numerator, uint32_t* denominator) override {
        *numerator = 60, *denominator = 1;
        return S_OK;
    }
    HRESULT EnableMMCSS(bool) override { return S_OK; }

private:
    static constexpr int kWidth = 1920, kHeight = 1080;
    HostBounds window_{0, 0, 640, 480};
    int cursorX_ = 0, cursorY_ = 0;
};

SDL_Window* SdlWindow(HostWindowHandle window) { return static_cast<SDL_Window*>(window); }

class SdlWindowSystem final : public IHostWindowSystem {
public:
    HostMonitor MonitorFromWindow(HostWindowHandle window) override {
        const int index = window ? SDL_GetWindowDisplayIndex(SdlWindow(window)) : 0;
        return index >= 0 ? index : 0;  // the nearest monitor: the first when SDL cannot tell
    }
    bool GetMonitorInfo(HostMonitor monitor, HostMonitorInfo* info) override {
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(monitor, &bounds) != 0) return false;
        // Without a usable area (the desktop less its bars) the work area falls back to the whole
        // monitor, so `work` is filled whenever the call succeeds.
        if (SDL_GetDisplayUsableBounds(monitor, &usable) != 0) usable = bounds;
        *info = {};
        info->monitor = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        info->work = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        // Names count from 1 while SDL counts from 0: monitor 1 is "DISPLAY2".
        // EnumDisplayFrequency parses this same form, so the two must change together.
        std::snprintf(info->deviceName, sizeof info->deviceName, "DISPLAY%d", monitor + 1);
        return true;
    }
    int GetSystemMetrics(int metric) override {
        // Starts zeroed because the result of the SDL call is not tested: a failure then reads as
        // a size of 0.
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &bounds);
        return metric == HOST_SM_CXSCREEN ? bounds.w : metric == HOST_SM_CYSCREEN ? bounds.h : 0;
    }
    uint32_t EnumDisplayFrequency(const char* deviceName) override {
        int index = 0;
        // "DISPLAY2" gives index 1. A null or differently shaped name leaves index at 0, the first
        // display.
        if (deviceName && std::sscanf(deviceName, "DISPLAY%d", &index) == 1) --index;
        SDL_DisplayMode mode;
        return SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? static_cast<uint32_t>(mode.refresh_rate) : 0;
    }
    bool GetWindowRect(HostWindowHandle window, HostBounds* rect) override {
        if (!window) return false;
        // SDL reports the client area, so the borders are added around it. A 640 x 480 client at
        // (100, 130) with a top border of 30 and others of 1 gives {99, 100, 741, 611}. The
        // borders start at 0 for when SDL cannot tell them.
        int x, y, w, h, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(SdlWindow(window), &x, &y);
        SDL_GetWindowSize(SdlWindow(window), &w, &h);
        SDL_GetWindowBordersSize(SdlWindow(window), &top, &left, &bottom, &right);
        *rect = {x - left, y - top, x + w + right, y + h + bottom};
        return true;
    }
    bool AdjustWindowRect(HostBounds* rect, uint32_t style) override {
        if (!(style & HOST_STYLE_CAPTION)) return true;
        // Frame sizes are known only for an existing window; a caption adds a typical title bar.
        rect->top -= kCaptionHeight;
        return true;
    }
    // The inverse of GetWindowRect: the outer rectangle loses its borders before SDL gets it.
    // Outer (99, 100) sized 642 x 511 with the borders 30 and 1 puts a 640 x 480 client at (100,
    // 130). Set the style first, since the borders are read as they are now.
    bool SetWindowPos(HostWindowHandle window, int x, int y, int width, int height) override {
        if (!window) return false;
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(SdlWindow(window), &top, &left, &bottom, &right);
        SDL_SetWindowPosition(SdlWindow(window), x + left, y + top);
        SDL_SetWindowSize(SdlWindow(window), width - left - right, height - top - bottom);
        return true;
    }
    // The popup bit has no effect here, and leaving out the visible bit does not hide a window
    // already shown.
    void SetWindowStyle(HostWindowHandle window, uint32_t style) override {
        if (!window) return;
        SDL_SetWindowBordered(SdlWindow(window), (style & HOST_STYLE_CAPTION) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(SdlWindow(window), (style & HOST_STYLE_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
        if (style & HOST_STYLE_VISIBLE) SDL_ShowWindow(SdlWindow(window));
    }
    void ShowWindow(HostWindowHandle window) override {
        if (window) SDL_ShowWindow(SdlWindow(window));
    }
    // SDL handles window messages when events are pumped, which has to happen on the thread that
    // set up SDL's video.
    void UpdateWindow(HostWindowHandle) override { SDL_PumpEvents(); }
    bool GetCursorPos(int* x, int* y) override {
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    bool SetCursorPos(int x, int y) override { return SDL_WarpMouseGlobal(x, y) == 0; }
    bool HasCompositor() override { return false; }
    HRESULT GetCompositionRefresh(uint32_t* numerator, uint32_t* denominator) override {
        SDL_DisplayMode mode;
        // SDL gives a rate of 0 when it does not know it; failing here keeps a caller from
        // dividing by a zero numerator.
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return E_FAIL;
        *numerator = static_cast<uint32_t>(mode.refresh_rate), *denominator = 1;
        return S_OK;
    }
    HRESULT EnableMMCSS(bool) override { return S_OK; }

private:
    static constexpr int kCaptionHeight = 30;
};

}  // namespace

std::unique_ptr<IHostWindowSystem> HostWindowSystem_CreateHeadless() { return std::make_unique<HeadlessWindowSystem>(); }
std::unique_ptr<IHostWindowSystem> HostWindowSystem_CreateSDL() { return std::make_unique<SdlWindowSystem>(); }
