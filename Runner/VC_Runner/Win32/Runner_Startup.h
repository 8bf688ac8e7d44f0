// Bringing the runner up before the first frame and taking it down after the last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Run_Process.h"

// The consoles the start-up writes to are the run's (Run_Process.h).

bool Runner_PreInitialise();  // false ends the program
void Runner_Initialise();     // failures stop the sequence early and leave the game not running
void Runner_ShutdownInput();
void Runner_Shutdown();

// Registers the built-in function families in their fixed order, which fixes every
// built-in's index. Called by the first pass over the game data once the header is read.
void InitTXLFunctions();
// The families still waiting for their subsystems register their names with the not-implemented
// body (Runner_Functions_Pending.cpp).
void InitFunctions_File();
void InitFunctions_Misc();
// Hands the loader the chunk readers and preparation steps of the subsystems built so far.
void Runner_InstallLoaderServices();

struct FunctionFamily {
    const char* label;  // logged before the family registers, e.g. "HighScore.."
    void (*registerFamily)();
};
// The families in registration order.
const FunctionFamily* Runner_FunctionFamilies(size_t* count);

// Recognises the main thread for the runtime (set by Runner_Initialise).
bool Runner_IsMainThread();

constexpr int32_t kRunnerVersionMajor = 2023, kRunnerVersionMinor = 11, kRunnerVersionPatch = 1,
                  kRunnerVersionBuild = 160;
constexpr int32_t kSplashFrames = 5;
