// Until the window and support services land: the window is the host's, its close request
// quits, and everything else has nothing to do.
#include "HostSystem.h"
#include "Run_Process.h"
#include "Win32_Support.h"
#include "Win32_Window.h"

bool Win32_CreateMainWindow(int32_t width, int32_t height) {
    HostWindowDesc desc;
    desc.title = "Made with Tarnix";
    desc.width = width;
    desc.height = height;
    return Host()->CreateMainWindow(desc);
}
void Win32_DestroyMainWindow() { Host()->DestroyMainWindow(); }
void Win32_WindowProc(const HostEvent& event) {
    if (event.type == HostEventType::Close) Win32_PostQuit();
}
void Win32_HandleThreadMessage(uint32_t, int64_t, int64_t) {}
void Win32_ArmFrameTimer() {}
void Win32_RunFrameTimer() {}
void Window_ResetState() {}
bool Win32_IsGameWindowActive() { return Host()->WindowState().focused; }
// Without a desktop to look at, a window that is not shown counts as covered.
bool Win32_IsWindowCovered() { return !Host()->WindowState().visible; }
void Window_SetCursor(int32_t) {}
void Window_ResetMapping() {}

bool Splash_Load() { return false; }
void Splash_Draw(int32_t) {}

void Wallpaper_StartNetwork() {}
void Wallpaper_NetworkUpdate() {}

void CrashHandler_Install() {}
void Win32_InitTemporaryDirectory() {}
void Win32_FreeSupportState() {}
void RunnerBlock_Init() {}
void Video_Update() {}
