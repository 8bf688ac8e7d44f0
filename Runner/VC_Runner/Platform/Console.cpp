#include "Console.h"

#include <cstdio>

const char* TConsole::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    return nullptr;
}

namespace {
TConsole s_debug(1);
TConsole s_error(0);
DummyConsole s_null;
}  // namespace

tagIConsole* g_DebugConsole = &s_debug;
tagIConsole* g_ErrorConsole = &s_error;
tagIConsole* g_NullConsole = &s_null;
