// A console that keeps what is written to it, swapped in for one of the engine's consoles.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Console.h"

struct CaptureConsole : tagIConsole {
    bool Init() override { return true; }
    const char* Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        char buf[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buf, sizeof(buf), format, args);
        va_end(args);
        text += buf;
        if (alsoTo) *alsoTo += buf;
        return nullptr;
    }
    std::string text;
    std::string* alsoTo = nullptr;  // a log several captures share, in the order of the writes
};

// Routes one global console (the debug console unless named) into a CaptureConsole for the lifetime of the scope.
class ConsoleCapture {
public:
    explicit ConsoleCapture(tagIConsole*& target = g_DebugConsole) : m_target(target), m_saved(target) { target = &console; }
    ~ConsoleCapture() { m_target = m_saved; }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& Text() const { return console.text; }
    CaptureConsole console;

private:
    tagIConsole*& m_target;
    tagIConsole* m_saved;
};
