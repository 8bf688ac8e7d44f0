// For tests of the runtime core alone, without the shell: fills the runtime hook table with
// hooks that record what the runtime asked and answer what the test chose. A test that boots
// the runner (TestWorld) gets the shell's own hooks instead and never uses these.
#pragma once

#include <cstring>
#include <string>

#include "Code_Services.h"

struct ObservedRuntime {
    // Answers.
    bool headless = false;
    bool endGameOnEveryError = false;
    bool gameRunning = false;
    int errorFormAnswer = 0;
    bool debuggerConnected = false;
    // Records.
    int32_t errorFormShows = 0;
    std::string lastErrorForm;
    bool quitPosted = false;
    bool endAfterErrorRequested = false;
    int32_t exitCode = 0;
    int32_t inputClears = 0;
    int32_t debuggerPauses = 0;
    int32_t debuggerStepMode = 0;
    bool debuggerHadError = false;  // a pending error was set while paused
    const char* debuggerError = nullptr;

    static ObservedRuntime& Get() {
        static ObservedRuntime s_observed;
        return s_observed;
    }

    // Starts over with fresh answers and records, and installs the observing hooks.
    static ObservedRuntime& Install();
};
