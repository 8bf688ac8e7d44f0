// Crash handling: a fault signal (segmentation fault, bus error, illegal instruction, arithmetic
// fault) prints what is known of the running script code, writes a text crash report named by
// a fresh UUID, and ends the process with exit code 1. The handler runs on a stack of its own, so
// a stack overflow is reported too.
#pragma once

#include <cstddef>

#include "Needs.h"

// What the runtime can tell about the script code that was running.
#define CRASH_REPORT_HOOKS(NEED, OBSERVER)                                                        \
    /* Writes the script call stack, one frame per line, into out; the bytes written. */          \
    NEED(size_t, scriptStack, (char* out, size_t size))                                           \
    NEED(const char*, failingFunction, ()) /* the script function that was running, or null */
struct CrashReportHooks {
    CRASH_REPORT_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
CrashReportHooks& CrashHandler_Hooks();
// Where reports go: the folder given, else the save area at the time of the crash.
void CrashHandler_SetFolder(const char* folder);
// The report's path for a folder and a UUID text: one separator between them.
void CrashHandler_ReportPath(char* out, size_t size, const char* folder, const char* uuid);
