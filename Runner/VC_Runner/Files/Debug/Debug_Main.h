// The remote debugger link, the debug log and the timed sections of the debug overlay.
#pragma once

#include <cstdint>

void Debug_Update();
bool Debug_WaitRequested();
void Debug_RestartHook();
extern bool g_DebugRestartRequested;  // the remote debugger asked for a restart
void Debug_AddLogLine(int32_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void DebugTimer_Push(uint32_t colour, const char* name);
void DebugTimer_Pop();
// Frees every breakpoint slot; the interpreter keeps the table.
void Debug_ResetBreakpoints();
