#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "PhaseTrace.h"
#include "Background_Main.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Text.h"
#include "CommandLine.h"
#include "DataFileWriter.h"
#include "Game_Load.h"
#include "LoadSave.h"
#include "GameChunks.h"
#include "GameHeader.h"
#include "HostileHeader.h"
#include "IdFieldGames.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Object_Main.h"
#include "RecordingDevice.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Runner_Startup.h"
#include "Script_Main.h"
#include "ShellTestSupport.h"
#include "Sprite_Main.h"
#include "Timing.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Win32_Main.h"
#include "Win32_WindowM.h"

namespace {

// With a room, the game runs frames until the harness's limit.
std::string WriteGame(const TempFolder& folder, const std::string& name, bool withRoom = false) {
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = "game";
    if (withRoom) header.room_order = {0};
    datafile::write_header(w, header);
    w.chunk("OBJT").u32(0);
    if (withRoom) datafile::write_stub_rooms(w, {"room0"});
    std::vector<uint8_t> bytes = w.finish();
    std::ofstream(folder.File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return folder.File(name);
}

// The program path is cached for the life of the process, so every test's program lives here.
const TempFolder& ProgramFolder() {
    static TempFolder folder;
    return folder;
}

// Each run of the shell starts from a fresh process state, as a new process would.
class ShellRun : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        g_Switches = RunSwitches{};
        g_Win32 = Win32_ProcessState{};
        g_GameHeader = GameHeaderInfo{};
        Timing_SetSleepMargin(10);
        host.SetExecutablePath(ProgramFolder().File("Tolvane"));
    }
    int32_t Run(const std::string& line) { return Win32_Main(line.c_str()); }

    // Writer-made games of both code layouts as this program runs them: no code entries, since
    // this program has no game code.
    static std::vector<std::vector<uint8_t>> WiredGames() {
        std::vector<std::vector<uint8_t>> games;
        for (uint8_t version : {15, 14}) {
            datafile::DataFileWriter w;
            datafile::GameHeader header;
            header.version = version;
            header.name = "game";
            header.room_order = {0};
            datafile::write_minimal_game(w, header, {}, false);
            games.push_back(w.finish());
        }
        return games;
    }
    // The bytes as the game file, started headless with fresh switches and consoles.
    int32_t RunOn(const std::vector<uint8_t>& bytes) {
        const std::string path = folder.File("game.win");
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     long(bytes.size()));
        release.text.clear();
        run.text.clear();
        g_Switches = RunSwitches{};
        return Run("Tolvane -headless -game " + path);
    }

    TempFolder folder;
};

const std::string kPrepareLines =
    "Variable_Global_Init()\nPrepareGame()\nAudio_Init()\nGame_Prepare()\nScript_Prepare() \n"
    "TimeLine_Prepare() \nObject_Prepare() \nRoom_Prepare() \nFinished PrepareGame() \nRun_Start\n";

size_t Find(const std::string& text, const std::string& what, size_t from = 0) { return text.find(what, from); }

// The graphics start-up names the driver type it got ("hardware" or "warp" by machine).
std::string WithoutDeviceLine(std::string text) {
    const size_t at = text.find("DirectX11: Using ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

// The loader's working-directory lines, on the run console before the game-phase lines.
std::string WorkingDirectoryLines(const std::string& folder) {
    const std::string rule(73, '#');
    return rule + "\n####!!!!$$$$$$ pwd - " + folder + "/\n" + rule + "\n";
}

}  // namespace

TEST_F(ShellRun, HeadlessStartUpLogsItsStepsInOrderAndExitsZero) {
    std::string game = WriteGame(folder, "game.win");
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("log.txt") + " -game \"" + game + "\""), 0);

    const char* steps[] = {"Setting scheduler resolution to 1\n", "Create Error Form\n", "Quibo Games Runner v2023.11(1)[r160]",
                           "RunnerLoadGame: ", "Get Resolution\n", "HighScore..",
                           // loading the high-score table names the save area first
                           "SavePrePend = ", "Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..Time..DS..Sound..Physics..Gamepad..Buffers..Networking..Shaders..Quibo..Multiplayer..Fini\n",
                           "Create Window\n", "Init Graphics\n", "GR_D3D_Init()\n", "Background_InitTextures()\n",
                           "Sprite_InitTextures()\n", "IO Init\n", "Process Messages\n", "Splash!\n", "Start Frame\n",
                           "Part Create Textures\n", "Debug Init Remote Interface\n", "VM Init\n", "Create Load Form\n",
                           "Do The Work\n", "LoadGameData()\n", "Process Chunk: GEN8", "Process Chunk: OBJT",
                           "Unsetting previous scheduler resolution of 1\n"};
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = Find(release.text, step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << release.text;
        at = found;
    }
    EXPECT_EQ(Find(release.text, "Wallpaper Network"), std::string::npos);
    EXPECT_NE(Find(release.text, "RunnerLoadGame: " + game + "\n"), std::string::npos);
    EXPECT_EQ(WithoutDeviceLine(run.text).substr(0, WorkingDirectoryLines(folder.path).size() + kPrepareLines.size()),
              WorkingDirectoryLines(folder.path) + kPrepareLines);
    // A game without rooms ends before its first room.
    EXPECT_NE(Find(release.text, "Game ended before loading first room\n"), std::string::npos);

    EXPECT_EQ(g_Win32.loopTurns, 0);  // -headless: no main loop
    EXPECT_EQ(host.WindowCreations(), 1);
    EXPECT_EQ(host.WindowDestructions(), 1);
    EXPECT_EQ(host.WindowState().title, "");
    EXPECT_EQ(Timing_GetSleepMargin(), 10);  // restored with the scheduler resolution
}

TEST_F(ShellRun, StartUpLinesStayOffTheConsolesWithoutDebugOutput) {
    std::string game = WriteGame(folder, "game.win");
    EXPECT_EQ(Run("Tolvane -headless -game " + game), 0);
    EXPECT_EQ(Find(release.text, "Create Error Form"), std::string::npos);
    EXPECT_EQ(Find(release.text, "HighScore.."), std::string::npos);
    EXPECT_EQ(Find(release.text, "Process Chunk"), std::string::npos);
    EXPECT_EQ(WithoutDeviceLine(run.text).substr(0, WorkingDirectoryLines(folder.path).size() + kPrepareLines.size()),
              WorkingDirectoryLines(folder.path) + kPrepareLines);
}

// The loader reads "options.ini"; the switches it asks for land in the shell's settings.
TEST_F(ShellRun, OptionsIniBesideTheGameSwitchesDebugModeAndTracingOn) {
    std::string game = WriteGame(folder, "game.win");
    std::ofstream(folder.File("options.ini")) << "[DEFAULT]\nDebug=1\nTrace=1\n";
    EXPECT_EQ(Run("Tolvane -headless -game " + game), 0);
    EXPECT_TRUE(g_Switches.debugMode);
    EXPECT_EQ(g_Switches.debugOverlayMask, kDebugOverlayFrameRate);
    EXPECT_TRUE(g_Switches.physicsAssertHandler);
    EXPECT_TRUE(g_Switches.scriptTrace);
}

TEST_F(ShellRun, DataWinBesideTheProgramIsFoundAndGameSwitchWins) {
    std::string beside = WriteGame(ProgramFolder(), "data.win");
    std::string other = WriteGame(folder, "other.win");
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("x")), 0);
    EXPECT_NE(Find(release.text, "RunnerLoadGame: " + beside + "\n"), std::string::npos);
    release.text.clear();
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("x") + " -game " + other), 0);
    EXPECT_NE(Find(release.text, "RunnerLoadGame: " + other + "\n"), std::string::npos);
    std::remove(beside.c_str());
}

// The program's path is the host's: a run after one with another host finds the game beside
// its own program, not beside the last run's.
TEST_F(ShellRun, EachRunAsksTheHostWhereTheProgramIs) {
    TempFolder elsewhere;
    const std::string beside = WriteGame(elsewhere, "data.win");
    EXPECT_EQ(Run("Tolvane -headless -game " + WriteGame(folder, "game.win")), 0);
    host.SetExecutablePath(elsewhere.File("Tolvane"));
    release.text.clear();
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("x")), 0);
    EXPECT_NE(Find(release.text, "RunnerLoadGame: " + beside + "\n"), std::string::npos) << release.text;
}

TEST_F(ShellRun, ExitSwitchRestartsWithThatGameInTheSameProcess) {
    std::string first = WriteGame(folder, "first.win");
    std::string second = WriteGame(folder, "second.win");
    g_GameHeader.name = "First";
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("x") + " -game " + first + " -exit " + second), 0);
    size_t one = Find(release.text, "RunnerLoadGame: " + first + "\n");
    size_t two = Find(release.text, "RunnerLoadGame: " + second + "\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_EQ(Find(release.text, "RunnerLoadGame: ", two + 1), std::string::npos);  // no third run
    EXPECT_EQ(g_Win32.commandLine, "-game \"" + second + "\"");
    EXPECT_FALSE(g_Switches.exitGamePath);
    EXPECT_EQ(g_GameHeader.name, "");
    EXPECT_EQ(host.WindowCreations(), 2);
    EXPECT_EQ(host.WindowDestructions(), 2);
    EXPECT_EQ(host.PendingEvents(), 0u);  // the quit posted at shutdown did not leak into the next run
}

// The container head is checked before the file is read: its size disagrees with the file's.
TEST_F(ShellRun, BadGameFileFailsTheRunWithExitCodeOne) {
    folder.Write("broken.win", std::string("FORM\x10\x00\x00\x00GEN8\xff\x00\x00\x00", 16));
    EXPECT_EQ(Run("Tolvane -headless -game " + folder.File("broken.win")), 1);
    // A fatal error report, on the run console; the shutdown still runs.
    EXPECT_EQ(run.text, WorkingDirectoryLines(folder.path) +
                            "ERROR!!! :: Error attempting to load wad file with unexpected size 16 szFORM 16\n\n"
                            "Script_Free called with 0 and global 0\n");
    // Too short to hold a head at all.
    folder.Write("short.win", "FORM");
    EXPECT_EQ(Run("Tolvane -headless -game " + folder.File("short.win")), 1);
    EXPECT_NE(Find(release.text, "short.win: too short for a game data file\n"), std::string::npos) << release.text;
}

// A chunk that runs past the end: the first pass refuses the file.
TEST_F(ShellRun, MalformedChunkFailsTheLoadWithExitCodeOne) {
    folder.Write("broken.win", std::string("FORM\x08\x00\x00\x00GEN8\xff\x00\x00\x00", 16));
    EXPECT_EQ(Run("Tolvane -headless -game " + folder.File("broken.win")), 1);
    EXPECT_NE(Find(release.text, "Failed to load the game\n"), std::string::npos) << release.text;
}

// The two consoles each append to their own log: the release console (g_DebugConsole) to the
// -debugoutput file, the run console (g_ErrorConsole) to the -output file. Loader warnings and
// refusals are release lines; show_debug_message and error reports (a file whose size disagrees
// with its head among them) are run lines.
TEST_F(ShellRun, EachConsoleWritesItsOwnLogFile) {
    g_DebugConsole = savedDebug;  // the real consoles: only they write the files
    g_ErrorConsole = savedError;
    EXPECT_EQ(Runner_ReleaseConsole(), g_DebugConsole);
    EXPECT_EQ(Runner_RunConsole(), g_ErrorConsole);
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = "game";
    datafile::write_header(w, header);
    w.chunk("OBJT").u32(0);
    w.chunk("ZZZZ").u32(0);
    std::string error;
    ASSERT_TRUE(w.write_file(folder.File("unknown.win"), &error)) << error;
    folder.Write("broken.win", std::string("FORM\x10\x00\x00\x00GEN8\xff\x00\x00\x00", 16));
    const std::string logs = " -debugoutput " + folder.File("debug.txt") + " -output " + folder.File("output.txt");
    Run("Tolvane -headless" + logs + " -game " + folder.File("unknown.win"));
    Run("Tolvane -headless" + logs + " -game " + folder.File("broken.win"));
    RValue text, result;
    RValue_InitUndefined(&result);
    RValue_InitUndefined(&text);
    RValue_SetString(&text, "a line of the game");
    F_ShowDebugMessage(result, nullptr, nullptr, 1, &text);
    RValue_Free(&text);
    RValue_Free(&result);
    Console_SetLogFile(kReleaseConsoleLog, nullptr);
    Console_SetLogFile(kRunConsoleLog, nullptr);

    const std::string debugLog = folder.Read("debug.txt"), outputLog = folder.Read("output.txt");
    const struct {
        const char* line;
        bool inDebugLog;
    } lines[] = {
        {"Create Error Form\n", true},  // the start-up console, switched on by -debugoutput
        {"unknown Chunk ZZZZ:", true},
        {"Failed to load the game\n", true},
        {"Error attempting to load wad file with unexpected size 16 szFORM 16\n", false},
        {"####!!!!$$$$$$ pwd - ", false},
        {"a line of the game\n", false},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(debugLog.find(l.line) != std::string::npos, l.inDebugLog) << l.line << "\n" << debugLog;
        EXPECT_EQ(outputLog.find(l.line) != std::string::npos, !l.inDebugLog) << l.line << "\n" << outputLog;
    }
}

// A game whose chunks cannot all be loaded says so and runs on to its shutdown: the failed load
// sets no exit code of its own.
TEST_F(ShellRun, AFailedGameLoadKeepsTheExitCodeAndShutsDown) {
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = "game";
    datafile::write_header(w, header);
    w.chunk("OBJT").u32(0);
    w.chunk("ZZZZ").u32(0);
    std::string error;
    ASSERT_TRUE(w.write_file(folder.File("unknown.win"), &error)) << error;
    EXPECT_EQ(Run("Tolvane -headless -game " + folder.File("unknown.win")), 0);
    const size_t unknown = Find(release.text, "unknown Chunk ZZZZ:");
    ASSERT_NE(unknown, std::string::npos) << release.text;
    EXPECT_NE(Find(release.text, "Failed to load the game\n", unknown), std::string::npos) << release.text;
    EXPECT_EQ(Find(run.text, "Variable_Global_Init()"), std::string::npos);
    EXPECT_NE(Find(run.text, "Script_Free called"), std::string::npos) << run.text;  // the shutdown ran
    EXPECT_EQ(g_Win32.loopTurns, 0);
}

// A game file that cannot be opened is said at its read, after the loader's lines before it:
// "FAILED to load File" on the run console, then why on the release console; exit code 1.
TEST_F(ShellRun, AMissingGameFileIsSaidAtItsRead) {
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("log.txt") + " -game " + folder.File("missing.win")), 1);
    const size_t reading = Find(release.text, "Reading File ");
    ASSERT_NE(reading, std::string::npos) << release.text;
    EXPECT_LT(Find(release.text, "QBG Game launching. Game file: "), reading);
    EXPECT_NE(Find(release.text, "Unable to find game!!: " + folder.File("missing.win") + ": no such file\n", reading),
              std::string::npos)
        << release.text;
    EXPECT_NE(Find(run.text, "FAILED to load File "), std::string::npos) << run.text;
    EXPECT_EQ(Find(release.text, "Get Resolution"), std::string::npos);
}

TEST_F(ShellRun, WindowFailureEndsStartUpAndTheRun) {
    std::string game = WriteGame(folder, "game.win");
    host.FailWindowCreation(true);
    EXPECT_EQ(Run("Tolvane -headless -debugoutput " + folder.File("x") + " -game " + game), 1);
    EXPECT_NE(Find(release.text, "Create Window\n"), std::string::npos);
    EXPECT_EQ(Find(release.text, "Init Graphics"), std::string::npos);
}

// The window opens captioned with the game's display name, the caption the game reads back; a
// file that gives none gets the runtime's default.
TEST_F(ShellRun, TheWindowOpensCaptionedWithTheGamesDisplayName) {
    struct Case {
        const char* displayName;
        const char* caption;
    };
    for (const Case& c : {Case{"Snowfield Trail", "Snowfield Trail"}, Case{"", "Made with Tarnix"}}) {
        datafile::DataFileWriter w;
        datafile::GameHeader header;
        header.name = "game";
        header.display_name = c.displayName;
        datafile::write_header(w, header);
        w.chunk("OBJT").u32(0);
        EXPECT_EQ(RunOn(w.finish()), 0) << release.text;
        ASSERT_NE(Window_GetCaption(), nullptr) << c.caption;
        EXPECT_STREQ(Window_GetCaption(), c.caption);
    }
}

// Each reason a game file cannot be read is said, and the run ends with exit code 1 after its
// shutdown.
TEST_F(ShellRun, AnUnreadableGameFileSaysWhyAndEndsWithCodeOne) {
    std::filesystem::create_directory(folder.File("folder.win"));
    const struct {
        std::string line, message;
    } cases[] = {
        {"Tolvane -headless -game " + folder.File("missing.win"),
         "Unable to find game!!: " + folder.File("missing.win") + ": no such file\n"},
        {"Tolvane -headless -game " + folder.File("folder.win"),
         "Unable to find game!!: " + folder.File("folder.win") + ": not a regular file\n"},
        {"Tolvane -headless -game", "The -game switch needs a file name\n"},
        {"Tolvane -headless -game \"\"", "The -game switch needs a file name\n"},
        {"Tolvane -headless", "No game file: name one with -game <file>\n"},
        {"Tolvane -headless -game x.win -output", "The -output switch needs a file name\n"},
        {"Tolvane -headless -game x.win -debugoutput " + folder.File("none/log.txt"),
         "Unable to open the -debugoutput file " + folder.File("none/log.txt") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        release.text.clear();
        g_Switches = RunSwitches{};
        EXPECT_EQ(Run(c.line), 1) << c.line;
        EXPECT_NE(Find(release.text, c.message), std::string::npos) << c.line << "\n" << release.text;
    }
}

// The loader as the program wires it, over games whose id fields stand at their extremes, played
// into their first room: each plays its frames or fails the load with a message. A layer id of
// the highest value leaves none for the layers a run makes, and is refused by name.
TEST_F(ShellRun, IdFieldsAtTheirExtremesPlayOrFailTheLoadWithAMessage) {
    const std::string path = folder.File("ids.win");
    for (uint8_t version : {15, 14}) {
        datafile::GameHeader header;
        header.version = version;
        header.name = "game";
        header.room_order = {0};
        for (const datafile::IdFieldGame& game : datafile::id_field_games(header, false)) {
            SCOPED_TRACE(game.name + " (version " + std::to_string(version) + ")");
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(game.bytes.data()), long(game.bytes.size()));
            release.text.clear();
            run.text.clear();
            g_Switches = RunSwitches{};
            g_Win32 = Win32_ProcessState{};
            const int32_t code = Win32_RunFrames(("Tolvane -headless -game " + path).c_str(), 3);
            const bool refused = game.name == "layer id 2147483647";
            EXPECT_EQ(code, refused ? 1 : 0) << release.text << run.text;
            if (refused)
                EXPECT_NE(Find(release.text + run.text, "has the id 2147483647, which leaves no id for layers made at "
                                                        "run time\n"),
                          std::string::npos)
                    << release.text << run.text;
        }
    }
}

// A log file that is not a regular file is refused at once with the reason, the run ending with
// exit code 1: a pipe with no reader (where a plain open would wait for one), a pipe with a
// reader, a folder.
TEST_F(ShellRun, ALogFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::string pipe = folder.File("log.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::filesystem::create_directory(folder.File("logs"));
    for (const char* option : {"-output", "-debugoutput"}) {
        for (int reader : {-1, 0}) {
            if (reader == 0) reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            release.text.clear();
            g_Switches = RunSwitches{};
            EXPECT_EQ(Run("Tolvane -headless -game x.win " + std::string(option) + " " + pipe), 1) << option;
            EXPECT_NE(Find(release.text, "Unable to open the " + std::string(option) + " file " + pipe +
                                             ": not a regular file\n"),
                      std::string::npos)
                << option << (reader >= 0 ? " (read)" : "") << "\n" << release.text;
            if (reader >= 0) close(reader);
        }
        release.text.clear();
        g_Switches = RunSwitches{};
        EXPECT_EQ(Run("Tolvane -headless -game x.win " + std::string(option) + " " + folder.File("logs")), 1);
        EXPECT_NE(Find(release.text, "file " + folder.File("logs") + ": "), std::string::npos) << release.text;
    }
}

TEST_F(ShellRun, MainLoopRunsFramesUntilQuitAndCopiesTheTouchTable) {
    g_Win32.mainThread = std::this_thread::get_id();
    g_Win32.running = 1;
    g_Win32.liveTouchPointers[17] = 9;
    g_Win32.frameLimit = 3;
    Win32_MainLoop();
    EXPECT_EQ(g_Win32.loopTurns, 3);
    EXPECT_EQ(g_Win32.running, 0);
    EXPECT_EQ(g_Win32.quitReceived, 0);
    EXPECT_EQ(g_Win32.frameTouchPointers[17], 9);

    g_Win32 = Win32_ProcessState{};
    g_Win32.mainThread = std::this_thread::get_id();
    g_Win32.running = 1;
    HostEvent close;
    close.type = HostEventType::Close;  // the window procedure answers a close with a quit
    host.QueueEvent(close);
    Win32_MainLoop();
    EXPECT_EQ(g_Win32.loopTurns, 1);
    EXPECT_EQ(g_Win32.running, 0);
    EXPECT_EQ(g_Win32.quitReceived, 1);
}

TEST_F(ShellRun, FrameHarnessRunsTheEntryAndClearsItsLimit) {
    std::string game = WriteGame(folder, "game.win");
    EXPECT_EQ(Win32_RunFrames(("Tolvane -game " + game).c_str(), 3), 0);
    EXPECT_EQ(g_Win32.frameLimit, -1);
    EXPECT_EQ(host.WindowCreations(), 1);  // the installed host served the run
    EXPECT_LE(g_Win32.loopTurns, 3);
}

TEST_F(ShellRun, WaitModeWaitsForInputOrThirtyThreeMilliseconds) {
    host.UseManualClock(0);
    g_Win32.mainThread = std::this_thread::get_id();
    g_Win32.running = 1;
    g_Win32.waitMode = 1;
    g_Win32.frameLimit = 2;
    Win32_MainLoop();
    EXPECT_EQ(host.MonotonicMicroseconds(), 2 * 33000);
}

TEST_F(ShellRun, MessagesArePumpedOnlyOnTheMainThread) {
    g_Win32.mainThread = std::this_thread::get_id();
    g_Win32.running = 1;
    Win32_PostQuit();
    std::thread([] { Win32_ProcessMessages(); }).join();
    EXPECT_EQ(host.PendingEvents(), 1u);
    EXPECT_EQ(g_Win32.running, 1);
    Win32_ProcessMessages();
    EXPECT_EQ(host.PendingEvents(), 0u);
    EXPECT_EQ(g_Win32.running, 0);
    EXPECT_EQ(g_Win32.quitReceived, 1);
}

TEST_F(ShellRun, AtSignFilesMoveIntoFoldersWithoutOverwritingOrEscaping) {
    folder.Write("a@b.txt", "ab");
    folder.Write("levels@w1@a.txt", "level");
    folder.Write("plain.txt", "plain");
    folder.Write(".hidden@x.txt", "hidden");
    folder.Write("ro@x.txt", "ro");
    chmod(folder.File("ro@x.txt").c_str(), 0444);
    folder.Write("..@escape.txt", "escape");
    folder.Write("@lead.txt", "lead");
    folder.Write("twice@@x.txt", "twice");
    mkdir(folder.File("keep").c_str(), 0777);
    folder.Write("keep/x.txt", "old");
    folder.Write("keep@x.txt", "new");
    mkdir(folder.File("dir@name").c_str(), 0777);

    EXPECT_EQ(Win32_RenameAtSignFiles(folder.path), 2);
    EXPECT_EQ(folder.Read("a/b.txt"), "ab");
    EXPECT_EQ(folder.Read("levels/w1/a.txt"), "level");
    EXPECT_FALSE(folder.Exists("a@b.txt"));
    EXPECT_TRUE(folder.Exists("plain.txt"));
    EXPECT_TRUE(folder.Exists(".hidden@x.txt"));
    EXPECT_TRUE(folder.Exists("ro@x.txt"));
    EXPECT_TRUE(folder.Exists("..@escape.txt"));
    EXPECT_FALSE(folder.Exists("../escape.txt"));
    EXPECT_TRUE(folder.Exists("@lead.txt"));
    EXPECT_TRUE(folder.Exists("twice@@x.txt"));
    EXPECT_EQ(folder.Read("keep/x.txt"), "old");  // never overwritten
    EXPECT_EQ(folder.Read("keep@x.txt"), "new");
    EXPECT_TRUE(folder.Exists("dir@name"));
    EXPECT_NE(Find(release.text, "Moved " + folder.File("a@b.txt") + " to " + folder.File("a/b.txt") + "\n"),
              std::string::npos);
    EXPECT_NE(Find(release.text, "Could not move " + folder.File("keep@x.txt")), std::string::npos);
}

TEST_F(ShellRun, AtSignRenamingOnlyInTheGamesOwnFolder) {
    std::string game = WriteGame(folder, "game.win");
    folder.Write("a@b.txt", "ab");
    EXPECT_EQ(Run("Tolvane -headless -game " + game), 0);  // the current folder is elsewhere
    EXPECT_TRUE(folder.Exists("a@b.txt"));

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    g_Win32 = Win32_ProcessState{};
    int32_t code = Run("Tolvane -headless -game game.win");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder.Read("a/b.txt"), "ab");
}

TEST_F(ShellRun, ProgramAndSaveDirectories) {
    g_Switches.gameFilePath = "/games/w1/data.win";
    EXPECT_EQ(Win32_GetProgramDirectory(), "/games/w1/");
    g_Switches.gameFilePath = "/other/data.win";
    EXPECT_EQ(Win32_GetProgramDirectory(), "/games/w1/");  // cached until the run is reset
    Win32_ResetRunState();
    g_Switches.gameFilePath = "data.win";
    EXPECT_EQ(Win32_GetProgramDirectory(), "./");
    Win32_ResetRunState();
    g_GameHeader = GameHeaderInfo{};  // an earlier run in this process may have named its game

    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_CONFIG_HOME", "/config", 1);
    EXPECT_EQ(Win32_GetSaveDirectory(), "");  // no game name yet
    g_GameHeader.name = "Tolvane";
    EXPECT_EQ(Win32_GetSaveDirectory(), "/data/Tolvane/");
    g_GameHeader.optionFlags |= 0x2000;
    EXPECT_EQ(Win32_GetSaveDirectory(), "/data/Tolvane/");  // computed once
    g_Switches.exitGamePath = "next.win";
    Win32_BuildRestartCommandLine();
    EXPECT_EQ(g_Win32.restart, 1);
    EXPECT_EQ(Win32_GetSaveDirectory(), "");  // the next game's header names it again
    g_GameHeader.name = "Next";
    EXPECT_EQ(Win32_GetSaveDirectory(), "/config/Next/");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    // As a run's end leaves them: the next run names its own folders.
    Win32_ResetRunState();
    g_GameHeader = GameHeaderInfo{};
}

// The folders a run names for the file functions end with it, and a run starts from its own
// game's: a read between runs (a table of built-ins set up outside one) is not the next run's.
TEST_F(ShellRun, ARunsFoldersEndWithItAndTheNextRunNamesItsOwn) {
    EXPECT_EQ(Run("Tolvane -headless -game " + WriteGame(folder, "game.win")), 0);
    g_Switches = RunSwitches{};
    EXPECT_NE(&LoadSave_ProgramDirectory(), &Win32_GetProgramDirectory());  // the loader's own again
    EXPECT_EQ(Win32_GetProgramDirectory(), "./");  // a read with no game named
    TempFolder other;
    const std::string next = WriteGame(other, "next.win");
    release.text.clear();
    run.text.clear();
    EXPECT_EQ(Run("Tolvane -headless -game " + next), 0);
    EXPECT_EQ(Find(run.text, "not allowing"), std::string::npos) << run.text;  // the game read as in its own folder
}

TEST_F(ShellRun, JoinedArgumentsTokenizeBackToThemselves) {
    const char* argv[] = {"/bin/Tolvane", "-game", "my game.win", "", "caf\xC3\xA9.win", "tab\there"};
    std::string line = Win32_JoinArguments(6, argv);
    Win32_ParseCommandLine(line.c_str());
    ASSERT_EQ(Win32_ParameterCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(Win32_ParameterString(i), argv[i]);
    EXPECT_EQ(g_Switches.gameFilePath, "my game.win");
}

TEST(FunctionFamilies, TwentyOneFamiliesInTheirFixedOrder) {
    size_t count = 0;
    const FunctionFamily* families = Runner_FunctionFamilies(&count);
    ASSERT_EQ(count, 21u);
    EXPECT_STREQ(families[0].label, "HighScore..");
    EXPECT_STREQ(families[7].label, "Interaction..");
    EXPECT_STREQ(families[19].label, "Quibo..");
    EXPECT_STREQ(families[20].label, "Multiplayer..");
}

namespace {

// The built-in tables as a running game sees them, taken at each traced service of each run
// (a run is numbered by the windows made so far).
struct TableSnapshot {
    std::vector<std::string> variables, functions;
};
std::map<int32_t, TableSnapshot> s_tablesByRun;
const HostSystem_Headless* s_snapshotHost = nullptr;

void SnapshotTables(const char*, int64_t, int64_t) {
    TableSnapshot& tables = s_tablesByRun[s_snapshotHost->WindowCreations()];
    tables.variables.clear();
    for (int32_t i = 0; i < Variable_BuiltIn_Count(); ++i) tables.variables.push_back(Variable_BuiltIn_GetName(i));
    tables.functions.clear();
    for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i) tables.functions.push_back(g_BuiltinFunctions.items[i].name);
}

}  // namespace

TEST_F(ShellRun, ExitRestartKeepsEveryBuiltInIndex) {
    std::string first = WriteGame(folder, "first.win", true);
    std::string second = WriteGame(folder, "second.win", true);
    s_tablesByRun.clear();
    s_snapshotHost = &host;
    PhaseTrace_Install(SnapshotTables);
    bool collecting = GC_IsEnabled();  // a run with frames turns the collector on
    EXPECT_EQ(Win32_RunFrames(("Tolvane -game " + first + " -exit " + second).c_str(), 1), 0);
    GC_SetEnabled(collecting);
    PhaseTrace_Remove();

    ASSERT_EQ(s_tablesByRun.size(), 2u);
    const TableSnapshot& one = s_tablesByRun[1];
    const TableSnapshot& two = s_tablesByRun[2];
    EXPECT_FALSE(one.variables.empty());
    EXPECT_FALSE(one.functions.empty());
    EXPECT_EQ(one.variables, two.variables);
    EXPECT_EQ(one.functions, two.functions);  // registered again, not appended
    EXPECT_EQ(g_BuiltinFunctions.count, 0);   // shutdown leaves nothing behind
    EXPECT_EQ(Variable_BuiltIn_Count(), 0);
}

// The loader as the program wires it (the runner's variable tables and its SCPT, OBJT and ROOM
// readers), over mutations of writer-made games and the named hostile forms: each run starts
// or ends with exit code 1 and a message, never a crash. The libFuzzer form is fuzz_loader.
TEST_F(ShellRun, WiredLoaderSurvivesMutationsThroughTheProgramsStartUp) {
    const std::vector<std::vector<uint8_t>> games = WiredGames();
    for (const std::vector<uint8_t>& game : games) ASSERT_EQ(RunOn(game), 0) << release.text;

    // A variable chunk declaring 0x20000000 instance variables sized the runner's tables from it.
    std::vector<uint8_t> hugeVariables = games[0];
    datafile::mutate::set_u32(hugeVariables, datafile::mutate::find_chunk(hugeVariables, "VARI"), 0x20000000);
    EXPECT_EQ(RunOn(hugeVariables), 1);
    // A fatal error report: on the run console.
    EXPECT_NE(Find(run.text, "ERROR!!! :: Malformed VARI chunk: 536870912 instance variables"), std::string::npos)
        << run.text;

    int started = 0;
    for (uint32_t seed = 0; seed < 150; ++seed) {
        std::vector<uint8_t> file = games[seed % games.size()];
        datafile::mutate::scramble(file, seed);
        const int32_t code = RunOn(file);
        EXPECT_TRUE(code == 0 || code == 1) << "seed " << seed;
        if (code == 0) ++started;
    }
    EXPECT_GT(started, 0);  // some mutants still run (a flipped option bit)
}

// A device whose swap chain cannot be made ends start-up with the failed call and what it means:
// exit code 1, and no game data loaded or run (it used to run the game's frames regardless).
TEST_F(ShellRun, ADeviceThatCannotStartEndsStartUpWithItsReason) {
    RecordingDevice_NextFaults() = {};
    RecordingDevice_NextFaults().failCall = "CreateSwapChain";
    RecordingDevice_NextFaults().failCode = static_cast<HRESULT>(0x8007000Eu);
    g_GraphicsBackend = HostBackend::Recording;
    const int32_t code = RunOn(WiredGames()[0]);
    g_GraphicsBackend = HostBackend::Auto;
    RecordingDevice_NextFaults() = {};
    EXPECT_EQ(code, 1);
    EXPECT_NE(Find(run.text, "Win32 function failed: HRESULT: 0x8007000e\n\nCall: pDXGIFactory->CreateSwapChain"),
              std::string::npos)
        << run.text;
    EXPECT_NE(Find(run.text, "Graphics: the device could not start: it made no swap chain for a window of 1024 x 576\n"),
              std::string::npos)
        << run.text;
    EXPECT_EQ(Find(release.text, "LoadGameData()"), std::string::npos) << release.text;
    EXPECT_EQ(Find(run.text, "Run_Start"), std::string::npos) << run.text;
}

// Every integer field of the header at its extremes, through the program's start-up and its
// first room: a window side no device makes ends the run with exit code 1 and its size (it used
// to reach the window, the swap chain, whose failure the run went past, and a viewport no int
// holds); any other value starts, or ends with exit code 1 and a message.
TEST_F(ShellRun, WiredLoaderMeetsHeaderFieldsAtTheirExtremes) {
    for (const std::vector<uint8_t>& game : WiredGames()) {
        for (const datafile::mutate::HostileHeader& c : datafile::mutate::header_extremes(game)) {
            SCOPED_TRACE(c.name);
            const int32_t code = RunOn(c.bytes);
            if (c.refused) {
                EXPECT_EQ(code, 1);
                EXPECT_NE(Find(run.text, "Malformed GEN8 chunk: a window of "), std::string::npos) << run.text;
                EXPECT_EQ(Find(release.text, "Init Graphics\n"), std::string::npos) << release.text;
            } else {
                EXPECT_TRUE(code == 0 || code == 1) << code;
                if (code == 1) EXPECT_NE(Find(run.text, "ERROR!!! :: "), std::string::npos) << run.text << release.text;
            }
        }
    }
}
