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

// ---- The debug log the remote debugger reads -------------------------------------------------
struct DebugLogLine {
    int32_t type;
    char text[512];
};
constexpr int32_t DEBUG_LOG_CAPACITY = 4096;
// The lines held (oldest first) and whether later ones were dropped.
const DebugLogLine* Debug_LogLines(int32_t* count, bool* overflowed);
void Debug_ClearLog();  // after the debugger took the lines

// ---- Timed sections of the frame -------------------------------------------------------------
struct DebugTimerSection {
    uint32_t colour;
    const char* name;
    int64_t start;  // microseconds of the section clock
    int64_t end;    // 0 while open
    int32_t depth;
};
constexpr int32_t DEBUG_TIMER_CAPACITY = 1024;  // sections a frame
// This frame's sections so far; a new frame starts with Debug_Update.
const DebugTimerSection* DebugTimer_Sections(int32_t* count);
int64_t Debug_LastUpdateTime();
// The steady clock the debug tools time with, in µs.
int64_t Debug_NowMicros();

// ---- Names ------------------------------------------------------------------------------------
// The mnemonic of an instruction word ("unknown" for an opcode byte without one).
const char* ByteCode_OpcodeName(uint32_t word);
// The listing's type suffix (".d", ".i", ...), empty for codes without one.
const char* ByteCode_TypeSuffix(uint32_t type);
