#include "Win32_Main.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Services.h"
#include "CommandLine.h"
#include "Console.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "HostSystem.h"
#include "LoadSave.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Physics_Main.h"
#include "Run_Command.h"
#include "Runner_Crash.h"
#include "Run_CoreServices.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_State.h"
#include "Run_Step.h"
#include "Run_Trace.h"
#include "Runner_Startup.h"
#include "Script_Main.h"
#include "Timing.h"
#include "Variable_BuiltIn.h"
#include "Win32_Support.h"
#include "Win32_Window.h"

namespace {

std::string s_programDirectory;
std::string s_saveDirectory;

// The folder of the program file, with its separator.
std::string ProgramFolder() {
    const std::string& path = Win32_GetProgramPath();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One path component made from an at-sign name: never empty, never "." or "..".
bool SafeComponent(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

}  // namespace

std::string Win32_JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        bool quote = !*arg;
        for (const char* p = arg; *p; ++p)
            if (static_cast<signed char>(*p) <= 0x20) quote = true;
        if (i) line += ' ';
        if (quote) line += '"';
        line += arg;
        if (quote) line += '"';
    }
    return line;
}

// The graphics device's hash of the frame presented last (Graphics_DisplayM.h).
uint64_t GR_D3D_LastPresentedHash();

namespace {

// TOLVANE_FRAME_LOG=file: one line a loop turn, "turn room hash" (the hash of the frame presented
// last, 0 before the first), so that two replays of one recording compare frame by frame. Opened
// as the file area opens a stream (a regular file only, never waited on); what cannot be opened or
// written is said once, and the log ends there.
void LogFrame() {
    static const char* path = std::getenv("TOLVANE_FRAME_LOG");
    static std::FILE* log = [] {
        const char* why = "";
        std::FILE* opened = path && *path ? LoadSave_OpenFile(path, "w", &why) : nullptr;
        if (path && *path && !opened) g_ErrorConsole->Output("Unable to open the frame log file %s: %s\n", path, why);
        return opened;
    }();
    if (!log) return;
    std::fprintf(log, "%lld %d %016llx\n", static_cast<long long>(g_Win32.loopTurns), g_RunRoom.currentIndex,
                 static_cast<unsigned long long>(GR_D3D_LastPresentedHash()));
    if (std::fflush(log) == 0 && !std::ferror(log)) return;
    g_ErrorConsole->Output("Unable to write the frame log file %s: %s; no more frames are logged\n", path,
                           std::strerror(errno));
    std::fclose(log);
    log = nullptr;
}

}  // namespace

void Win32_MainLoop() {
    while (g_Win32.running == 1) {
        std::memcpy(g_Win32.frameTouchPointers, g_Win32.liveTouchPointers, kTouchPointerTableSize);
        if (g_Win32.waitMode) {
            // Frames come from the frame timer; input wakes the wait early.
            Host()->WaitEvent(33);
            Win32_RunFrameTimer();
        } else {
            Run_Frame();
        }
        LogFrame();
        if (Win32_IsMainThread()) Win32_ProcessMessages();
        if (g_Switches.noMainLoop) break;
        ++g_Win32.loopTurns;
        if (g_Win32.frameLimit >= 0 && g_Win32.loopTurns >= g_Win32.frameLimit) g_Win32.running = 0;
    }
}

namespace {

// The run's log files; false (said on the standard output) when one cannot be opened.
bool OpenLogFiles() {
    const struct {
        int log;
        bool on;
        const std::string& path;
        const char* option;
    } files[] = {{kReleaseConsoleLog, g_Switches.debugOutput, g_Switches.debugOutputFile, "-debugoutput"},
                 {kRunConsoleLog, g_Switches.logOutput, g_Switches.outputFile, "-output"}};
    bool ok = true;
    for (const auto& file : files) {
        const char* why = "";
        if (file.on && file.path.empty()) {
            Runner_ReleaseConsole()->Output("The %s switch needs a file name\n", file.option);
            ok = false;
        } else if (!Console_SetLogFile(file.log, file.on ? file.path.c_str() : nullptr, &why)) {
            Runner_ReleaseConsole()->Output("Unable to open the %s file %s: %s\n", file.option, file.path.c_str(), why);
            ok = false;
        }
    }
    return ok;
}

// What the command line asks for that cannot be run: said on the release console.
bool CommandLineUsable() {
    if (!g_Switches.commandLineError.empty()) {
        Runner_ReleaseConsole()->Output("%s\n", g_Switches.commandLineError.c_str());
        return false;
    }
    if (g_Switches.gameFilePath && g_Switches.gameFilePath->empty()) {
        Runner_ReleaseConsole()->Output("The -game switch needs a file name\n");
        return false;
    }
    return OpenLogFiles();
}

}  // namespace

// An unhandled error ends the process from inside its report: the run is released as after
// the main loop.
void Win32_ReleaseBeforeExit() {
    Runner_ShutdownInput();
    Runner_Shutdown();
    RunCommand_Shutdown();
}

bool Win32_PrepareRun() {
    // The program and the test world alike: no thread outlives what it writes into.
    Error_SetBeforeProcessExit(Win32_ReleaseBeforeExit);
    // Without -game, the data file beside the program.
    std::string besideProgram = ProgramFolder() + "data.win";
    if (Host()->FileExists(besideProgram)) g_Switches.gameFilePath = besideProgram;
    if (g_Win32.useArguments) Win32_ParseArguments(g_Win32.arguments);
    else Win32_ParseCommandLine(g_Win32.commandLine.c_str());
    if (!CommandLineUsable()) {
        g_Win32.exitCode = 1;
        return false;
    }
    // The run's folder is its game's: one read before the switches named it is not kept.
    s_programDirectory.clear();
    // A window that cannot be opened ends the run (the host said why): a game that runs on where
    // nobody sees it only looks like a start.
    if (!Host_IsChosen() && !Host_Start(Host_Choose(g_Switches.headless))) {
        g_Win32.exitCode = 1;
        return false;
    }
    if (g_Switches.physicsAssertHandler) Physics_InstallAssertHandler();
    if (g_Switches.minidumps) Runner_InstallCrashHandler();
    // The switches decide, in the program and in tests alike: -headless (no main loop, no
    // frames) turns the collector off; every run that steps frames collects.
    GC_SetEnabled(!g_Switches.garbageCollectionOff);
    if (g_Switches.gameFilePath) g_Switches.gameFilePath = Host()->FullPath(*g_Switches.gameFilePath);

    // Once per process, and only when started from the game's own folder.
    if (!g_Win32.atSignFilesRenamed && g_Switches.gameFilePath) {
        g_Win32.atSignFilesRenamed = true;
        std::string folder = FolderOf(*g_Switches.gameFilePath);
        if (!folder.empty() && folder == Host()->FullPath(Host()->CurrentDirectory()))
            Win32_RenameAtSignFiles(folder);
    }

    Win32_SetSchedulerResolution(1);  // the finest period the timers offer
    return true;
}

int32_t Win32_MainArguments(int argc, const char* const* argv, const RunnerGame& game) {
    g_Win32.arguments.clear();
    for (int i = 0; i < argc; ++i) g_Win32.arguments.emplace_back(argv[i] ? argv[i] : "");
    g_Win32.useArguments = true;
    g_Win32.commandLine = Win32_JoinArguments(argc, argv);
    return Win32_Main(nullptr, game);
}

int32_t Win32_Main(const char* commandLine, const RunnerGame& game) {
    g_Win32.exitCode = 0;
    g_Win32.mainThread = std::this_thread::get_id();
    if (commandLine) {
        g_Win32.commandLine = commandLine;
        g_Win32.useArguments = false;
    }
    g_Win32.loopTurns = 0;
    Timing_SetMessagePump(Win32_ProcessMessages);

    do {
        g_Win32.restart = 0;
        if (!Win32_PrepareRun()) break;
        if (!Runner_Boot(game)) break;
        Host()->FocusWindow();
        if (g_Switches.wallpaper) Win32_ArmFrameTimer();

        if (!g_Switches.noMainLoop) Win32_MainLoop();
        if (!g_Win32.running) Run_GameEnd();

        Runner_ShutdownInput();
        Win32_PostQuit();
        Runner_Shutdown();
        RunCommand_Shutdown();
        Win32_BuildRestartCommandLine();
        Win32_ResetRunState();
    } while (g_Win32.restart);

    if (Win32_GetSchedulerResolution() >= 0) Win32_SetSchedulerResolution(0);
    return g_Win32.exitCode;
}

int32_t Win32_RunFrames(const char* commandLine, int32_t frames, const RunnerGame& game) {
    if (!Host_IsChosen()) Host_Start(HostKind::Headless);
    g_Win32.frameLimit = frames;
    int32_t code = Win32_Main(commandLine, game);
    g_Win32.frameLimit = -1;
    return code;
}

void Win32_BuildRestartCommandLine() {
    if (!g_Switches.exitGamePath) return;
    ErrorForm_ClearShown();
    char line[4096];
    std::snprintf(line, sizeof line, "-game \"%s\"", g_Switches.exitGamePath->c_str());
    g_Win32.commandLine = line;
    // The path stays one value whatever it holds.
    g_Win32.arguments = {"-game", *g_Switches.exitGamePath};
    g_Win32.useArguments = true;
    g_Win32.restart = 1;
    g_Switches.exitGamePath.reset();
    s_saveDirectory.clear();
    g_GameHeader.name.clear();
}

void Win32_ResetRunState() {
    g_Switches.gameFilePath.reset();
    s_programDirectory.clear();
    s_saveDirectory.clear();  // the next run's game names its own
    g_Win32.running = 0;
    g_Win32.quitReceived = 0;
    g_Win32.waitMode = 0;
    // Messages addressed to the run's window die with it, the posted quit among them.
    HostEvent discarded;
    while (Host()->PollEvent(&discarded)) {
    }
    Run_ResetRunState();
}

const std::string& Win32_GetProgramDirectory() {
    if (s_programDirectory.empty()) {
        const std::string path = g_Switches.gameFilePath.value_or(std::string());
        std::string folder = FolderOf(path);
        // A bare file name lives in the current folder.
        s_programDirectory = folder.empty() && path.find_first_of("/\\") == std::string::npos ? "./" : folder + "/";
    }
    return s_programDirectory;
}

const std::string& Win32_GetSaveDirectory() {
    if (!s_saveDirectory.empty() || g_GameHeader.name.empty()) return s_saveDirectory;
    std::string folder = Host()->UserDataDirectory((g_GameHeader.optionFlags & 0x2000) != 0);
    if (folder.empty()) return s_saveDirectory;
    s_saveDirectory = folder + "/" + g_GameHeader.name + "/";
    Runner_StartupConsole()->Output("SavePrePend = %s\n", s_saveDirectory.c_str());
    return s_saveDirectory;
}

void Win32_PrintStdout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

int32_t Win32_RenameAtSignFiles(const std::string& folder) {
    IHostSystem* host = Host();
    std::vector<HostDirEntry> entries;
    if (!host->ListDirectory(folder, &entries)) return 0;
    int32_t moved = 0;
    for (const HostDirEntry& entry : entries) {
        if (entry.directory || entry.readOnly || entry.hidden || entry.system) continue;
        if (entry.name.find('@') == std::string::npos) continue;
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t at; (at = entry.name.find('@', start)) != std::string::npos; start = at + 1)
            parts.push_back(entry.name.substr(start, at - start));
        parts.push_back(entry.name.substr(start));
        bool safe = true;
        for (const std::string& part : parts) safe = safe && SafeComponent(part) && part.find('/') == std::string::npos;
        if (!safe) {
            Runner_ReleaseConsole()->Output("Not moving %s: its name does not make a path inside the folder\n",
                                            entry.name.c_str());
            continue;
        }
        std::string target = folder;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            target += "/" + parts[i];
            host->MakeDirectory(target);  // fails harmlessly when it exists
        }
        target += "/" + parts.back();
        std::string source = folder + "/" + entry.name;
        if (host->MoveFile(source, target)) {
            Runner_ReleaseConsole()->Output("Moved %s to %s\n", source.c_str(), target.c_str());
            ++moved;
        } else {
            Runner_ReleaseConsole()->Output("Could not move %s to %s\n", source.c_str(), target.c_str());
        }
    }
    return moved;
}
