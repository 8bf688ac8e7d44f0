// Until the debugging tools land: no debugger is connected, the log goes nowhere, and the
// profiler never records (its frame just closes).
#include "Debug_Main.h"
#include "Profiler.h"

void Debug_Update() {}
bool Debug_WaitRequested() { return false; }
void Debug_RestartHook() {}
bool g_DebugRestartRequested = false;
void Debug_AddLogLine(int32_t, const char*, ...) {}
void DebugTimer_Push(uint32_t, const char*) {}
void DebugTimer_Pop() {}

ProfilerState& Profiler_Get() {
    static ProfilerState s_profiler;
    return s_profiler;
}
void Profiler_Start(const char*, int32_t) {}
void Profiler_EndFrame() { Profiler_Get().frameOpen = false; }
void Profiler_Push(int32_t, int32_t) {}
void Profiler_Pop() {}
void Profiler_Finish() {}
void Profiler_Free() {}
