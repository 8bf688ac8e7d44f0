// Wallpaper mode's mouse hook is the only poster of thread messages and the only switch to the
// frame timer's wait mode; X11 offers no such hook (README, "What the system does not do"), so
// both have nothing to do.
#include "HostSystem.h"
#include "Win32_Support.h"
#include "Win32_Window.h"

void Win32_HandleThreadMessage(uint32_t, int64_t, int64_t) {}
void Win32_ArmFrameTimer() {}
void Win32_RunFrameTimer() {}
// Without a desktop to look at, a window that is not shown counts as covered.
bool Win32_IsWindowCovered() { return !Host()->WindowState().visible; }
