// The runner a fuzz target feeds its inputs to: an empty game booted headless once per process
// through the program's own start-up (the test world's: Win32_PrepareRun, then Runner_Boot with
// every area's wiring and its check), so that whatever the code under test asks of another area
// is answered as in a run. Its consoles are silent after the boot; it shuts down at exit.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "Console.h"
#include "TestWorld.h"

inline void FuzzWorld_Boot() {
    static TestWorld* world = nullptr;
    if (world) return;
    setenv("TOLVANE_AUDIO", "null", 0);  // never the machine's sound output
    world = new TestWorld({});
    if (!world->Boot()) {
        std::fprintf(stderr, "The fuzz target's runner did not start:\n%s", world->Log().c_str());
        std::abort();
    }
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    std::atexit([] {
        delete world;
        world = nullptr;
    });
}
