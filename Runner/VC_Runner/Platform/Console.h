// The console interface all engine text output goes through.
#pragma once

#include <cstdarg>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Init() = 0;
    virtual const char* Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Writes to standard error (the debugger output and log files come with the debugging tools).
struct TConsole : tagIConsole {
    explicit TConsole(int log) : log_(log) {}
    bool Init() override { return true; }
    const char* Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int log_;
};

// Discards everything written to it.
struct DummyConsole : tagIConsole {
    bool Init() override { return true; }
    const char* Output(const char*, ...) override { return nullptr; }
};

extern tagIConsole* g_DebugConsole;
extern tagIConsole* g_ErrorConsole;
extern tagIConsole* g_NullConsole;
