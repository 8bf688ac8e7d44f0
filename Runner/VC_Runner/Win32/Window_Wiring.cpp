#include "Runner_Wiring.h"

#include <cstring>

#include "Win32_WindowM.h"
#include "Variable_Instance.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "HostSystem.h"
#include "LoadSave_Write.h"
#include "RenderStateManager.h"
#include "Win32_Mapping.h"
#include "Win32_Window.h"
#include "Window_Frame.h"
#include "Clock.h"
#include "Code_Error.h"
#include "Console.h"

// What the graphics device's window mode asks of the window: the full-screen request, the client
// rectangle, the monitor, and the surfaces and states a display reset renews.
void Runner_InstallWindowModeHost() {
    InstanceVariable_Services().displayAA = [] { return int32_t(GR_D3D_MultisampleMask()); };  // display_aa
    GR_Clock().now = Clock_MonotonicMicroseconds;  // the frame pacing's
    GR_Clock().sleep = Clock_SleepMicroseconds;
    WindowModeHost& host = GR_WindowModeHost();
    host.fullscreenRequested = Window_IsFullscreen;
    host.windowRect = [](int32_t rect[4]) {
        const HostRect r = Host()->WindowState().rect;
        rect[0] = r.x, rect[1] = r.y, rect[2] = r.w, rect[3] = r.h;
        return true;
    };
    host.placeWindow = [](const int32_t rect[4]) {
        if (!Window_IsFullscreen()) Host()->SetWindowRect(HostRect{rect[0], rect[1], rect[2], rect[3]});
    };
    host.monitorRect = Window_MonitorRect;
    host.setPresentation = [](bool fullscreen) { Host()->SetWindowFullscreen(fullscreen); };
    host.setFullscreenRequest = [](bool fullscreen) { Window_State().fullscreen = fullscreen; };
    host.keepOnDisplay = Window_KeepOnDisplay;
    host.freeSurfaces = Surface_FreeAll;
    host.deviceReleased = Surface_DeviceReleased;
    // The program has no dialog of its own for device failures: they go to the run console,
    // a line each, as a box would stand apart from what follows.
    host.messageBox = [](const char* text) {
        const size_t length = std::strlen(text);
        g_ErrorConsole->Output("%s%s", text, length && text[length - 1] == '\n' ? "" : "\n");
    };
    host.runtimeError = Error_ReportText;
    // As the save area's files are written: a fresh file put in place only when whole.
    host.writeFile = [](const char* path, const void* bytes, size_t length) {
        return LoadSave_WriteWhole(path, bytes, length, false) == FileWriteStatus::Ok;
    };
    host.windowFocused = Window_HasFocus;
    host.displayResetPending = Window_DisplayResetPending;
    host.resetRenderStates = [] {
        if (g_DeviceDataMajorVersion > 1)
            g_RenderStateManager.ResetDeviceStates();
        else
            Graphics_ResetRenderStates();
    };
}
