// The program's command-line switches: the run settings they set and the parameter list
// that scripts read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr size_t kCommandLineTokenSize = 4096;  // token text is at most 4,095 bytes
constexpr int kCommandLineMaxParameters = 100;

enum MonitorMode : int32_t { MONITOR_MAIN = 0, MONITOR_NUMBERED = 1, MONITOR_SPAN = 2 };

constexpr uint32_t kDebugOverlayFrameRate = 0x40000002;  // overlay open with its frame-rate window
constexpr uint32_t kDebugOverlayAudio = 0x40000010;      // overlay open with its audio window

// Everything the switches set. The defaults of Win32_ParseCommandLine's first step are
// applied on every parse; every other setting keeps its value from the previous run.
struct RunSwitches {
    bool codeExecutionEnabled = true;  // -oldexec clears it
    bool debugMode = false;
    uint32_t debugOverlayMask = 0;
    uint32_t debugOverlayMask2 = 0;
    bool extensionCallsOff = false;  // -ext
    bool scriptTrace = false;        // -trace
    bool vmTrace = false;
    bool errorDisplayEnabled = true;  // -noerrors clears it
    bool noAudio = false;
    bool inAWindow = false;
    bool minidumps = false;
    bool fullMinidump = false;
    bool outputDebugString = false;
    bool platformStore = false;  // -steam
    bool audioDebug = false;
    bool networkDebug = false;
    bool inputRecording = false;
    std::string recordFile;
    bool inputPlayback = false;
    std::string playbackFile;
    bool logOutput = false;  // -output: run console lines appended to outputFile
    std::string outputFile;
    bool debugOutput = false;  // -debugoutput: start-up console switched on, lines to debugOutputFile
    std::string debugOutputFile;
    bool headless = false;              // -headless: every effect below follows from it
    bool noMainLoop = false;
    bool errorDialogsSuppressed = false;
    bool garbageCollectionOff = false;
    std::string profileDumpFile;
    int32_t profileDumpFrames = 0;
    bool sleepMarginFromCommandLine = false;  // the margin itself lives with the clock
    bool noDirectInput = false;
    bool wallpaper = false;
    int32_t monitorMode = MONITOR_MAIN;
    int32_t monitorNumber = -1;
    bool skipVertexBufferMethodKey = false;    // -multivb, -novb
    bool skipAlternateSyncMethodKey = false;   // -manualvsync
    bool physicsAssertHandler = false;         // -debug asks for it; start-up installs it

    std::optional<std::string> gameFilePath;  // "data.win" beside the program, or -game
    std::optional<std::string> exitGamePath;  // -exit
    std::optional<std::string> minidumpFolder;
    std::optional<std::string> dirText;        // -dir: kept, not used
    std::optional<std::string> qbdebugPath;    // -qbdebugpath: kept, not used

    // Set when the line was refused (an argument longer than the token buffer): no switch of
    // it was applied and the shell ends the run with this message.
    std::string commandLineError;
};

extern RunSwitches g_Switches;

// Takes the next token of the line, from position on, into the token buffer and appends it
// to the parameter list; returns the position after the last byte read. Bytes 0x20 and
// below and 0x80 and above separate tokens outside double quotes; quotes are not copied.
// A token longer than the buffer keeps its first 4,095 bytes; parameters beyond 100 are
// not kept.
size_t Win32_NextToken(size_t position, const char* commandLine);
const char* Win32_CurrentToken();

// Parses the whole line into g_Switches; a null line only resets the per-parse defaults.
// A token longer than the token buffer refuses the whole line (commandLineError).
void Win32_ParseCommandLine(const char* commandLine);
// The same over arguments already split (the process's own argument vector): each argument
// is one token whatever it holds, quotes and spaces included.
void Win32_ParseArguments(const std::vector<std::string>& arguments);
// The last token taken by Win32_NextToken was longer than the buffer and was cut.
bool Win32_TokenTooLong();

int32_t Win32_ParameterCount();
const char* Win32_ParameterString(int32_t index);  // null outside 0 .. count-1

// Arguments a switch takes (0, 1 or 2), or -1 when the token is not a switch.
int32_t Win32_SwitchArgumentCount(const char* token);
