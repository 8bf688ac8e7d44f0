// The program's entry, its restart loop and main loop, and the small process-wide services
// the shell uses: the game and save folders. The process state, the message pump and quitting
// live with the frame loop (Run_Process.h, Run_Frame.h).
#pragma once

#include <cstdint>
#include <string>

#include "Run_Frame.h"
#include "Run_Process.h"


#include "Runner_Startup.h"

// The entry: runs the game (and the games it names with -exit) and returns the exit code.
int32_t Win32_Main(const char* commandLine, const RunnerGame& game = {});
// The same from the process's argument vector: each argument stays one value whatever it
// holds (quotes, spaces), it is never joined into a line and split again.
int32_t Win32_MainArguments(int argc, const char* const* argv, const RunnerGame& game = {});

// Test harness: runs the entry on the headless host (unless a host is already chosen) and
// ends the game after that many main-loop turns, whatever the switches say about windows.
int32_t Win32_RunFrames(const char* commandLine, int32_t frames, const RunnerGame& game = {});

// The command line of a process started with these arguments (quoted where needed).
std::string Win32_JoinArguments(int argc, const char* const* argv);

// The steps of one run before Runner_Boot, the same for the program and the test world: the
// data file beside the program (unless -game names one), the switches from g_Win32's arguments (or its command line), the host (unless one is chosen),
// the handlers and the collector the switches ask for, the game file's full path, the at-sign
// files and the timer resolution. False when the command line cannot be run (said on the
// release console, exit code 1).
bool Win32_PrepareRun();
// What an unhandled error runs before it ends the process: the run released as after the main loop.
void Win32_ReleaseBeforeExit();

// The main loop of one run: turns while the running flag is exactly 1.
void Win32_MainLoop();

const std::string& Win32_GetProgramDirectory();  // the game file's folder, with its separator
const std::string& Win32_GetSaveDirectory();     // empty while the game has no name
void Win32_PrintStdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Moves every file of the folder whose name holds '@' into sub-folders, each '@' becoming
// a separator. Never replaces a file, leaves read-only, hidden and special files alone, and
// refuses names that would leave the folder. Returns the number of files moved.
int32_t Win32_RenameAtSignFiles(const std::string& folder);

// At the end of a run: with an exit game, the next run's command line and the restart flag.
void Win32_BuildRestartCommandLine();

// Clears what one run leaves behind, so a restarted run starts as the first did.
void Win32_ResetRunState();
