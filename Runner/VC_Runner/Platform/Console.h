// The console interface all engine text output goes through.
#pragma once

#include <cstdarg>
#include <cstdint>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Init() = 0;
    virtual const char* Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Collects everything written to it in one growing text; the error paths build their reports from it.
// Output returns where the appended piece starts inside the text.
struct TErrStreamConsole : tagIConsole {
    static constexpr uint32_t kInitialCapacity = 102400;
    static constexpr int kPieceLimit = 16384;  // one formatted piece, terminator included

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    bool Init() override { return true; }
    const char* Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    uint32_t m_capacity;
    char* m_text;
};

// Writes to the standard output and appends to its log file when one is set (the debugger
// link comes with the debugging tools). A null format writes a line feed.
struct TConsole : tagIConsole {
    static constexpr int kLineLimit = 4096;

    explicit TConsole(int log) : m_log(log) {}
    bool Init() override { return true; }
    const char* Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int m_log;  // 1 the debug log, 0 the output log
};

// Appends the lines of the static console with that log selector (0: g_ErrorConsole's, 1:
// g_DebugConsole's) to the file, from now on; a null or empty path stops it. False, with the
// reason, when the file cannot be opened for appending (the console then writes no file).
bool Console_SetLogFile(int log, const char* path, const char** why = nullptr);

// Discards everything written to it.
struct DummyConsole : tagIConsole {
    bool Init() override { return true; }
    const char* Output(const char*, ...) override { return nullptr; }
};

extern tagIConsole* g_DebugConsole;
extern tagIConsole* g_ErrorConsole;
extern tagIConsole* g_NullConsole;

// Formats into kConsoleOutputLimit bytes, terminator included (longer output is cut), and writes
// it to the debug console.
constexpr int kConsoleOutputLimit = 1024;
void Console_Output(const char* format, ...) __attribute__((format(printf, 1, 2)));
