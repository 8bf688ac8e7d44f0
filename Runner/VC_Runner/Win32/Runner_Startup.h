// Bringing the runner up before the first frame and taking it down after the last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Run_Process.h"
#include "Runner_Wiring.h"

// The consoles the start-up writes to are the run's (Run_Process.h).
struct CompiledFunctionEntry;

// What a run is started with besides its switches.
struct RunnerGame {
    // Hands the compiled game code (its function registry and name records) to the runtime.
    void (*installCode)() = nullptr;
    // Runs after the wiring and before its check. Only tests set it, to inject a fault.
    void (*beforeStart)() = nullptr;
};

// The start of one run, the same for the program and the test world: installs the runtime
// hooks, the subsystems' services and the game code, checks that every hook is filled, then
// runs Runner_PreInitialise and Runner_Initialise. False when the start was refused (an empty
// hook is named on the release console) and nothing was initialised.
bool Runner_Boot(const RunnerGame& game);
// The error form: without a window its text goes to the release console, so there is nothing
// to make or forget.
void ErrorForm_Create();
void ErrorForm_ClearShown();

bool Runner_PreInitialise();  // false ends the program
void Runner_Initialise();     // failures stop the sequence early and leave the game not running
void Runner_ShutdownInput();
void Runner_Shutdown();

// Registers the built-in function families in their fixed order, which fixes every
// built-in's index. Called by the first pass over the game data once the header is read.
void InitTXLFunctions();
// The misc family's registrations that no other family owns (Runner_Functions_Misc.cpp).
void InitFunctions_Misc();
// The asset built-ins and the asset kinds their name lookups walk.
void InitFunctions_Debug();
// Binds the rollback_* built-in variables to the rollback layer.
void Runner_BindRollbackVariables();
// The compiled game's function registry that code entries are bound to by name (taken when
// the run boots, before the data file is read).
void Runner_SetCompiledRegistry(const CompiledFunctionEntry* functions, int32_t count);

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
