// The program's support services: crash handling, the temporary folder and the runner block.
#pragma once

#include <cstdint>

#include "Win32_Files.h"  // the temporary folder and the support state

void CrashHandler_Install();
// The shared runner block: 14 words shared with the games this one starts.
constexpr int32_t kRunnerBlockWords = 14;
constexpr int32_t kRunnerBlockBytes = kRunnerBlockWords * 4;
constexpr const char* kRunnerBlockVariable = "TARNIX_RUNNER_BLOCK_HANDLE";
struct RunnerBlockState {
    int32_t* words = nullptr;  // the shared view, or the program's own block when sharing failed
    int handle = -1;           // the inheritable descriptor
    bool shared = false;
    bool creator = false;      // the first game of the chain
};
// False only when an inherited block cannot be mapped: the program then ends with code 1.
bool RunnerBlock_Init();
const RunnerBlockState& RunnerBlock();
void RunnerBlock_Publish();    // before starting a game: the environment names the block
void RunnerBlock_Unpublish();  // after a start that failed
void RunnerBlock_Release();
