/*
 * Keeps the process state and answers questions about it: the main thread, the program path and
 * the console to write to. A window's close request goes through an optional filter and, unless
 * held back, becomes a Quit event posted to the host.
 */
#include "Run_Process.h"

#include "CommandLine.h"
#include "HostSystem.h"

Win32_ProcessState g_Win32;
bool g_DrawEventEnabled = true;

namespace {
std::string s_programPath;
int32_t (*s_closeFilter)() = nullptr;
}  // namespace

void Win32_CloseRequested() {
    // A nonzero answer means the filter has dealt with the close, so no quit is posted.
    if (s_closeFilter && s_closeFilter()) return;
    Win32_PostQuit();
}

void Win32_SetCloseFilter(int32_t (*filter)()) { s_closeFilter = filter; }

void Win32_PostQuit() {
    HostEvent quit;
    quit.type = HostEventType::Quit;
    Host()->PostEvent(quit);
}

// Until mainThread is filled in, its default id matches no running thread and this returns false.
bool Win32_IsMainThread() { return std::this_thread::get_id() == g_Win32.mainThread; }

const std::string& Win32_GetProgramPath() {
    if (s_programPath.empty()) s_programPath = Host()->ExecutablePath();
    return s_programPath;
}

void Run_ForgetProgramPath() { s_programPath.clear(); }

tagIConsole* Runner_ReleaseConsole() { return g_DebugConsole; }
tagIConsole* Runner_RunConsole() { return g_ErrorConsole; }
tagIConsole* Runner_StartupConsole() { return g_Switches.debugOutput ? g_DebugConsole : g_NullConsole; }
