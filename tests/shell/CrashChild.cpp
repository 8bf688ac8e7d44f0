// A program that installs the crash handler and then fails as its first argument says; the crash
// tests run it as a child process. The second argument is the report folder.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CommandLine.h"
#include "Win32_Crash.h"
#include "Win32_Support.h"

namespace {

size_t Stack(char* out, size_t size) { return size_t(std::snprintf(out, size, "txl_Script_outer (line 3)\ntxl_Script_inner (line 9)\n")); }
const char* Failing() { return "txl_Script_inner"; }

// An address nothing is mapped at (not null, which the undefined-behaviour checks would catch first).
// Read through a volatile, so the compiler neither knows nor warns that it points nowhere.
volatile uintptr_t s_nowhereAddress = 16;

int Recurse(int depth) {
    if (depth < 0) return 0;  // never: keeps the compiler from calling the recursion endless
    volatile char block[4096];
    block[depth % 4096] = char(depth);
    return Recurse(depth + 1) + block[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_Switches.minidumpFolder = argv[2];
    // What a runtime would tell of the script code that was running.
    CrashReportHooks& hooks = CrashHandler_Hooks();
    hooks.scriptStack = Stack;
    hooks.failingFunction = Failing;
    CrashHandler_Install();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (std::strcmp(argv[1], "wild") == 0) *reinterpret_cast<volatile int*>(s_nowhereAddress) = 1;
    if (std::strcmp(argv[1], "overflow") == 0) return Recurse(0);
    if (std::strcmp(argv[1], "bus") == 0) std::raise(SIGBUS);
    return 0;
}
