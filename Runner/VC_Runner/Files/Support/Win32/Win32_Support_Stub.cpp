// Until the wallpaper link lands it has nothing to do. The video update is the shell's player.
#include "HostSystem.h"
#include "Win32_Support.h"
#include "Win32_Window.h"

void Win32_HandleThreadMessage(uint32_t, int64_t, int64_t) {}
void Win32_ArmFrameTimer() {}
void Win32_RunFrameTimer() {}
// Without a desktop to look at, a window that is not shown counts as covered.
bool Win32_IsWindowCovered() { return !Host()->WindowState().visible; }

void Wallpaper_StartNetwork() {}
void Wallpaper_NetworkUpdate() {}

namespace {
void (*s_videoUpdate)() = nullptr;
}  // namespace
void Video_SetUpdate(void (*update)()) { s_videoUpdate = update; }
void Video_Update() {
    if (s_videoUpdate) s_videoUpdate();
}
