// The process state that the entry fills and the frame loop, the game commands and the
// built-in variables read, the quit request, the program path and the consoles the run
// writes to. The shell's entry owns the values; they live here so that the engine's areas
// never reach up into the shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Console.h"

constexpr size_t kTouchPointerTableSize = 2560;  // 128 touch-pointer records of 20 bytes

struct Win32_ProcessState {
    std::thread::id mainThread;
    std::string commandLine;  // UTF-8; replaced by the restart command line
    // The arguments already split (the process's argument vector, or the restart's -game and
    // its path); used in place of commandLine when useArguments is set.
    std::vector<std::string> arguments;
    bool useArguments = false;
    int32_t exitCode = 0;     // game_end(code) stores its argument here
    uint8_t running = 0;      // 1 while the game runs
    uint8_t quitReceived = 0;
    uint8_t waitMode = 0;     // wallpaper input hook: frames run from the frame timer
    uint8_t restart = 0;
    uint8_t liveTouchPointers[kTouchPointerTableSize] = {};   // written by the window procedure
    uint8_t frameTouchPointers[kTouchPointerTableSize] = {};  // copied at the start of each turn
    int32_t frameLimit = -1;  // harness: the game ends after this many loop turns (-1: never)
    int64_t loopTurns = 0;
    bool atSignFilesRenamed = false;
};

extern Win32_ProcessState g_Win32;

void Win32_PostQuit();
// The window's close request: quits unless an installed filter keeps the window open (a library
// that intercepts the close command and reports it instead; null restores the plain close).
void Win32_CloseRequested();
void Win32_SetCloseFilter(int32_t (*filter)());
bool Win32_IsMainThread();
// The host's program path, asked once per run: a run with another host (a test's) asks again.
const std::string& Win32_GetProgramPath();
void Run_ForgetProgramPath();

// Warnings and failures ("Failed to load the game\n"): g_DebugConsole, whose lines also go to the
// -debugoutput file (the debug log).
tagIConsole* Runner_ReleaseConsole();
// draw_enable_drawevent: while false the step draws no room and the frame presents nothing new.
extern bool g_DrawEventEnabled;
// The game-phase lines ("Variable_Global_Init()\n", "PrepareGame()\n", "Run_Start\n"), error
// reports and show_debug_message: g_ErrorConsole, whose lines also go to the -output file.
tagIConsole* Runner_RunConsole();
// The log selectors of the two consoles (Console_SetLogFile): 1 the debug log, 0 the output log.
constexpr int kReleaseConsoleLog = 1, kRunConsoleLog = 0;
// Step and chunk lines: discarded unless -debugoutput switched it on, then as the release console.
tagIConsole* Runner_StartupConsole();
