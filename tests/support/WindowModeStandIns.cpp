// The window mode's table is in the program only when something in it uses the graphics layer:
// the reference here is weak, so that linking the stand-ins does not pull the layer in.
#include "WindowModeStandIns.h"

#include "Clock.h"
#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "LoadSave_Write.h"

[[gnu::weak]] WindowModeHost& GR_WindowModeHost();
[[gnu::weak]] GraphicsClock& GR_Clock();
// Where the surfaces are linked in, a lost device drops them as in the program.
[[gnu::weak]] void Surface_DeviceReleased();
// The one writer of whole files, where the program has the file area.
[[gnu::weak]] FileWriteStatus LoadSave_WriteWhole(const char* path, const void* bytes, size_t length, bool makeFolders);

void StandIn_FillWindowModeHost() {
    if (&GR_Clock && !GR_Clock().now) GR_Clock().now = Clock_MonotonicMicroseconds;
    if (&GR_Clock && !GR_Clock().sleep) GR_Clock().sleep = Clock_SleepMicroseconds;
    if (!&GR_WindowModeHost) return;
    WindowModeHost& s = GR_WindowModeHost();
    if (!s.fullscreenRequested) s.fullscreenRequested = [] { return false; };
    if (!s.windowRect) s.windowRect = [](int32_t[4]) { return false; };
    if (!s.placeWindow) s.placeWindow = [](const int32_t[4]) {};
    if (!s.monitorRect) s.monitorRect = [](int32_t[4]) { return false; };
    if (!s.setPresentation) s.setPresentation = [](bool) {};
    if (!s.setFullscreenRequest) s.setFullscreenRequest = [](bool) {};
    if (!s.keepOnDisplay) s.keepOnDisplay = [] {};
    if (!s.freeSurfaces) s.freeSurfaces = [] {};
    if (!s.deviceReleased) s.deviceReleased = &Surface_DeviceReleased ? Surface_DeviceReleased : [] {};
    if (!s.resetRenderStates) s.resetRenderStates = [] {};
    if (!s.windowFocused) s.windowFocused = [] { return false; };
    if (!s.displayResetPending) s.displayResetPending = [] { return false; };
    if (!s.messageBox) s.messageBox = [](const char* text) { g_ErrorConsole->Output("%s", text); };
    if (!s.runtimeError) s.runtimeError = [](const char* text) { g_ErrorConsole->Output("%s", text); };
    if (!s.writeFile) {
        if (&LoadSave_WriteWhole)
            s.writeFile = [](const char* path, const void* bytes, size_t length) {
                return LoadSave_WriteWhole(path, bytes, length, false) == FileWriteStatus::Ok;
            };
        else
            s.writeFile = [](const char* path, const void*, size_t) {
                g_ErrorConsole->Output("'%s' was not written: this program has no file writer\n", path);
                return false;
            };
    }
}

void StandIn_WindowModeHost() {
    if (!&GR_WindowModeHost) return;
    GR_WindowModeHost() = WindowModeHost{};
    StandIn_FillWindowModeHost();
}
