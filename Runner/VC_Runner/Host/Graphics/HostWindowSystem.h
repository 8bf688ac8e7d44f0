// The window-system services the device layer calls: monitors, window placement, the cursor
// and the desktop compositor's timing. A headless implementation keeps a virtual 1920 x 1080,
// 60 Hz desktop with one window; the SDL2 one works on real windows.
#pragma once

#include <cstdint>
#include <memory>

#include "HostGraphics.h"

using HostMonitor = int32_t;  // -1: none
constexpr HostMonitor kNoMonitor = -1;

struct HostMonitorInfo {
    HostBounds monitor;  // desktop rectangle of the monitor
    HostBounds work;
    char deviceName[32];
};

// Window styles, as the window-mode code switches between them.
enum HostWindowStyle : uint32_t {
    HOST_STYLE_CAPTION = 0x1, HOST_STYLE_RESIZABLE = 0x2, HOST_STYLE_POPUP = 0x4, HOST_STYLE_VISIBLE = 0x8,
};
enum HostSystemMetric : int { HOST_SM_CXSCREEN = 0, HOST_SM_CYSCREEN = 1 };

class IHostWindowSystem {
public:
    virtual ~IHostWindowSystem() = default;

    // Monitors.
    virtual HostMonitor MonitorFromWindow(HostWindowHandle window) = 0;
    virtual bool GetMonitorInfo(HostMonitor monitor, HostMonitorInfo* info) = 0;
    virtual int GetSystemMetrics(int metric) = 0;
    // The current display frequency of the named monitor device; 0 when unknown.
    virtual uint32_t EnumDisplayFrequency(const char* deviceName) = 0;

    // Window placement; rectangles are the outer window in desktop coordinates.
    virtual bool GetWindowRect(HostWindowHandle window, HostBounds* rect) = 0;
    // Grows a client rectangle to the window rectangle of that style.
    virtual bool AdjustWindowRect(HostBounds* rect, uint32_t style) = 0;
    virtual bool SetWindowPos(HostWindowHandle window, int x, int y, int width, int height) = 0;
    virtual void SetWindowStyle(HostWindowHandle window, uint32_t style) = 0;
    virtual void ShowWindow(HostWindowHandle window) = 0;
    virtual void UpdateWindow(HostWindowHandle window) = 0;

    // Cursor, in desktop coordinates.
    virtual bool GetCursorPos(int* x, int* y) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;

    // Desktop compositor: whether it is there to be asked, its refresh rate, and the request for
    // scheduling priority made at device creation.
    virtual bool HasCompositor() = 0;
    virtual HRESULT GetCompositionRefresh(uint32_t* numerator, uint32_t* denominator) = 0;
    virtual HRESULT EnableMMCSS(bool enable) = 0;
};

std::unique_ptr<IHostWindowSystem> HostWindowSystem_CreateHeadless();
std::unique_ptr<IHostWindowSystem> HostWindowSystem_CreateSDL();
