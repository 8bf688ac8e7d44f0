// Until the rest of the support services land: the wallpaper link and the video update have
// nothing to do.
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

void Video_Update() {}
