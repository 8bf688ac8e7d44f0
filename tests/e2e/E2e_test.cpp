// End-to-end: the real program runs as a child process, headless, for a few frames, on a game
// data file written by the data-file writer. Each test has its own folder as working folder,
// home and save area, and checks the exit code, the standard output and the files written.
#include <fcntl.h>
#include <sys/stat.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "IO_InputRecorder.h"
#include "LoopbackHttpsServer.h"

#include "E2eNames.h"
#include "E2e_GameObjects.h"
#include "ExtensionChunk.h"
#include "Facade_Registry.h"
#include "GameChunks.h"
#include "GameHeader.h"
#include "ObjectChunk.h"
#include "RoomChunk.h"
#include "ScriptChunk.h"
#include "SoundChunk.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameName = "e2egame";
constexpr const char* kRoomName = "rm_e2e";
// The objects of the test game, by index.
const std::vector<std::string> kObjects = {"obj_e2e_globals", "obj_e2e_ids",        "obj_e2e_error",
                                           "obj_e2e_png",     "obj_e2e_start_error", "obj_e2e_params",
                                           "obj_e2e_vidmode", "obj_e2e_audio",      "obj_e2e_random",
                                           "obj_e2e_http",    "obj_e2e_crash",       "obj_e2e_video"};

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal or by the watchdog
    bool timedOut = false;
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

datafile::ExtensionPackage VidmodePackage() {
    return datafile::single_function_package("vidmode", "vidmode.dll", "display_set_all", {2, 2, 2, 2, 2});
}

// The test game, like the real one, names the display-mode library in its extension packages;
// the library is built beside the programs, the only folder they load libraries from.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "data");
        fs::create_directories(folder_ / "config");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path GamePath() const { return folder_ / "game.win"; }
    bool withSounds_ = false;  // WriteTestGame adds the SOND and AUDO chunks
    fs::path frameLog_;        // when set, the run logs its frames there (TOLVANE_FRAME_LOG)
    std::vector<std::pair<std::string, std::string>> environment_;  // more variables for the run
    // Where the game's save area lies for the environment the program runs with.
    fs::path SaveArea() const { return folder_ / "data" / kGameName; }

    // The test game with one room holding an instance of each of the named objects; the
    // first instance gets firstId, the next ones the ids after it. Code entries follow the
    // registry of compiled functions, so an entry's row is its code index.
    void WriteTestGame(const std::vector<std::string>& placed, uint32_t firstId = 100001,
                       const std::vector<std::string>& globalScripts = {},
                       const std::vector<std::optional<datafile::ExtensionPackage>>& extensions = {VidmodePackage()}) {
        const std::vector<CompiledFunctionEntry>& functions = txl::CompiledFunctions();
        datafile::DataFileWriter w;
        datafile::GameHeader header;
        header.name = header.display_name = kGameName;
        header.room_order = {0};
        datafile::write_header(w, header);
        if (!extensions.empty()) datafile::write_extensions(w, extensions);
        datafile::CodeWriter code(true);
        for (const CompiledFunctionEntry& f : functions) code.add_entry(f.name, {});
        code.write(w);
        datafile::write_scripts(w, {});
        if (!globalScripts.empty()) {
            std::vector<uint32_t> indices;
            for (const std::string& name : globalScripts)
                for (size_t i = 0; i < functions.size(); ++i)
                    if (name == functions[i].name) indices.push_back(uint32_t(i));
            ASSERT_EQ(indices.size(), globalScripts.size());
            datafile::write_index_list(w, "GLOB", indices);
        }
        std::vector<std::optional<datafile::ObjectEntry>> objects;
        for (const std::string& name : kObjects) objects.push_back(e2e_game::Object(name));
        datafile::write_objects(w, objects, header.version);
        if (withSounds_) {
            // One short sound (a few milliseconds at 48 kHz) in the default group.
            datafile::WavLayout layout;
            datafile::write_sounds(w, {datafile::SoundEntry{"blip.wav"}});
            datafile::write_audio_data(w, {datafile::make_wav(layout, std::vector<uint8_t>(400, 0))});
        }
        datafile::RoomEntry room;
        room.name = kRoomName;
        for (size_t i = 0; i < placed.size(); ++i) {
            datafile::PlacedInstance instance;
            instance.x = 32 * int32_t(i);
            instance.object = ObjectIndex(placed[i]);
            instance.id = firstId + uint32_t(i);
            room.instances.push_back(instance);
        }
        datafile::write_rooms(w, {room});
        std::string error;
        ASSERT_TRUE(w.write_file(GamePath().string(), &error)) << error;
    }

    // The writer's minimal game, as the run script makes it.
    void WriteMinimalGame(bool debugOutput = false) {
        datafile::DataFileWriter w;
        datafile::GameHeader header;
        header.name = header.display_name = kGameName;
        header.no_debug_output = debugOutput ? 0 : 1;
        datafile::write_minimal_game(w, header, {}, false);
        std::string error;
        ASSERT_TRUE(w.write_file(GamePath().string(), &error)) << error;
    }

    static int32_t ObjectIndex(const std::string& name) {
        for (size_t i = 0; i < kObjects.size(); ++i)
            if (kObjects[i] == name) return int32_t(i);
        return -1;
    }

    // Runs the program on the game for that many frames. A run that outlives the watchdog is
    // killed and reported as timed out. A run that ends inside a frame (an unhandled error
    // exits there, without the shutdown) is not checked for leaks under the sanitizers.
    RunResult Run(const char* program, int frames = 3, bool endsInsideAFrame = false) {
        return RunWith(program, {"-game", GamePath().string()}, frames, endsInsideAFrame);
    }

    // The program with these arguments after its own name.
    RunResult RunWith(const char* program, const std::vector<std::string>& arguments, int frames = 3,
                      bool endsInsideAFrame = false) {
        RunResult result;
        const fs::path outPath = folder_ / "stdout.txt", errPath = folder_ / "stderr.txt";
        pid_t child = fork();
        if (child == 0) {
            if (chdir(folder_.c_str()) != 0) _exit(126);
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
            setenv("TOLVANE_HOST", "headless", 1);
            setenv("TOLVANE_AUDIO", "null", 1);  // the silent timed device, never the sound card
            setenv("TOLVANE_FRAMES", std::to_string(frames).c_str(), 1);
            setenv("HOME", (folder_ / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("TOLVANE_UNTHROTTLED");  // the program runs at its pace, as a player's does
            if (frameLog_.empty())
                unsetenv("TOLVANE_FRAME_LOG");
            else
                setenv("TOLVANE_FRAME_LOG", frameLog_.c_str(), 1);
            for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
            if (endsInsideAFrame) {
                const char* asan = std::getenv("ASAN_OPTIONS");
                const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
                setenv("ASAN_OPTIONS", options.c_str(), 1);
            }
            std::vector<char*> argv = {const_cast<char*>(program)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program, argv.data());
            _exit(127);
        }
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return result;
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    fs::path folder_;
};

std::string Describe(const RunResult& r) {
    return "exit code " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") + "\n--- stdout ---\n" +
           r.out + "--- stderr ---\n" + r.err;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The program itself on the writer's minimal game: it starts, runs its frames and ends well.
TEST_F(ProgramRun, TheProgramRunsTheMinimalGameAndExitsCleanly) {
    WriteMinimalGame();
    RunResult r = Run(TOLVANE_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "Entering main loop.\n")) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "Failed to load the game")) << Describe(r);
}

// global.x written by a Create event is read back by the Step that follows; the debug message
// goes to the standard output.
TEST_F(ProgramRun, AGlobalWrittenAtCreationIsReadInTheStep) {
    WriteTestGame({"obj_e2e_globals"});
    RunResult r = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "global.x is 1\n")) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "ERROR")) << Describe(r);
}

// A live instance's id is an instance reference: a number through real, its reference text
// through string, and the owner that variable_instance_get reads v from.
TEST_F(ProgramRun, AnInstanceIdConvertsToItsNumber) {
    WriteTestGame({"obj_e2e_ids"}, 100123);
    RunResult r = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "real(id) = 100123\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "string(id) = ref instance 100123\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "variable_instance_get(id, \"v\") = 42\n")) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "ERROR")) << Describe(r);
}

// An error nothing catches ends the program with exit code 1 after the full report: the long
// message between two rows of '#', then one line per call-stack frame with its line.
TEST_F(ProgramRun, AnUncaughtRuntimeErrorReportsAndEndsTheProgram) {
    WriteTestGame({"obj_e2e_error"});
    RunResult r = Run(TOLVANE_E2E_PROGRAM, 10, true);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const std::string rule(92, '#');
    const std::string report = rule + "\n" +
                               "ERROR in\naction number 1\nof  Step Event0\nfor object obj_e2e_error:\n\n\n"
                               "unable to add a number to string\n" +
                               rule + "\n" + "txl_Object_obj_e2e_error_Step_0 (line 3)\n";
    EXPECT_TRUE(Contains(r.out, "ERROR!!! :: " + report)) << "expected the report:\n" << report << Describe(r);
    EXPECT_FALSE(Contains(r.out, "not reached")) << Describe(r);
}

// Game start prints the memory statistics: each figure in bytes, in hex and in MB.
TEST_F(ProgramRun, GameStartPrintsTheMemoryLines) {
    WriteTestGame({});
    RunResult r = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    const std::regex line(R"((Total memory used|Free memory|Peak memory used) = (\d+) \(0x([0-9a-f]{8,})\) bytes (\d+\.\d\d)MB\n)");
    std::map<std::string, long long> figures;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        const long long bytes = std::stoll(m[2]);
        EXPECT_EQ(bytes, std::stoll(m[3], nullptr, 16)) << m[0];
        char mb[64];
        std::snprintf(mb, sizeof mb, "%.2f", double(bytes) / 1048576.0);
        EXPECT_EQ(m[4].str(), mb) << m[0];
        EXPECT_GT(bytes, 0) << "a zero figure is not printed: " << m[0];
        figures[m[1]] = bytes;
    }
    ASSERT_TRUE(figures.count("Total memory used")) << Describe(r);
    ASSERT_TRUE(figures.count("Peak memory used")) << Describe(r);
    EXPECT_GE(figures["Peak memory used"], figures["Total memory used"]);
    // Printed when the first room has started, before the main loop.
    const size_t at = r.out.find("Total memory used = ");
    EXPECT_LT(r.out.find("About to startroom\n"), at) << Describe(r);
    EXPECT_LT(at, r.out.find("Entering main loop.\n")) << Describe(r);
}

// A PNG saved by a bare name lands in the per-user save area of the game, not in the working
// folder, and reads back as the image written.
TEST_F(ProgramRun, APngSavedByNameLandsInTheSaveArea) {
    WriteTestGame({"obj_e2e_png"});
    RunResult r = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    const fs::path saved = SaveArea() / "shot.png";
    EXPECT_FALSE(fs::exists(folder_ / "shot.png")) << "written into the working folder";
    ASSERT_TRUE(fs::exists(saved)) << Describe(r);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, saved.c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    const std::vector<unsigned char> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(pixels, expected);
}

// A script error in a global script (before the first room) gets the same report and exit code
// as from an event, under -headless too.
TEST_F(ProgramRun, AStartUpScriptErrorReachesTheUnhandledReport) {
    WriteTestGame({}, 100001, {"txl_Object_obj_e2e_start_error_Create_0"});
    for (bool headless : {false, true}) {
        std::vector<std::string> arguments = {"-game", GamePath().string()};
        if (headless) arguments.push_back("-headless");
        RunResult r = RunWith(TOLVANE_E2E_PROGRAM, arguments, 3, true);
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_TRUE(Contains(r.out, "ERROR!!! :: ")) << Describe(r);
        EXPECT_TRUE(Contains(r.out, "unable to add a number to string\n")) << Describe(r);
        EXPECT_FALSE(Contains(r.out, "Unhandled exception in")) << Describe(r);
        EXPECT_FALSE(Contains(r.out, "not reached")) << Describe(r);
    }
}

// Native code of the game that faults, under -minidump: the text report's native stack names
// the faulting event's function with its source line as the innermost frame, and main below it.
TEST_F(ProgramRun, ACrashReportNamesTheFaultingFunctionAndMain) {
    WriteTestGame({"obj_e2e_crash"});
    const fs::path reports = folder_ / "reports";
    // The sanitizers keep out of the way of the program's own handler.
    environment_ = {{"ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:detect_leaks=0"}};
    RunResult r = RunWith(TOLVANE_E2E_PROGRAM, {"-game", GamePath().string(), "-minidump", "-minidumpdir", reports.string()},
                          10, true);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    ASSERT_TRUE(Contains(r.out, "about to fault\n")) << Describe(r);
    std::vector<fs::path> written;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(reports, ignored)) written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u) << Describe(r);
    const std::string report = ReadFile(written[0]);
    const size_t native = report.find("Native call stack:\n");
    ASSERT_NE(native, std::string::npos) << report;
    const std::string stack = report.substr(native);
    EXPECT_TRUE(std::regex_search(
        stack, std::regex(R"(\n#0 +0x[0-9a-f]+ txl_body_obj_e2e_crash_Step_0\(txl::Instance, txl::Instance\)\+0x[0-9a-f]+ at [^\n]*/E2eGame\.cpp:[0-9]+ in e2e_program\n)")))
        << report;
    EXPECT_TRUE(std::regex_search(stack, std::regex(R"(\n#[0-9]+ +0x[0-9a-f]+ main\+0x[0-9a-f]+ [^\n]* in e2e_program\n)"))) << report;
    EXPECT_FALSE(Contains(r.out, "not reached")) << Describe(r);
}

// parameter_count and parameter_string read the process's arguments, the program's path first;
// a value holding quotes and spaces stays one argument and makes no switch.
TEST_F(ProgramRun, ScriptsReadTheCommandLineArguments) {
    WriteTestGame({"obj_e2e_params"});
    const std::string odd = "say \"hi\" -noaudio";
    RunResult r = RunWith(TOLVANE_E2E_PROGRAM, {"-game", GamePath().string(), "-dir", odd});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    const std::string expected = "parameter_count = 5\nparameter [" + std::string(TOLVANE_E2E_PROGRAM) + "]\nparameter [-game]\n" +
                                 "parameter [" + GamePath().string() + "]\nparameter [-dir]\nparameter [" + odd +
                                 "]\nparameter []\n";
    EXPECT_TRUE(Contains(r.out, expected)) << expected << Describe(r);
}

// -output receives the run console's lines (the game's messages among them), -debugoutput the
// release and start-up consoles' lines; both are appended to, and the standard output keeps all.
TEST_F(ProgramRun, OutputSwitchesWriteTheirFiles) {
    WriteTestGame({"obj_e2e_globals"});
    const fs::path output = folder_ / "out.log", debug = folder_ / "debug.log";
    std::ofstream(output) << "before\n";
    RunResult r = RunWith(TOLVANE_E2E_PROGRAM,
                          {"-game", GamePath().string(), "-output", output.string(), "-debugoutput", debug.string()});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    const std::string out = ReadFile(output), dbg = ReadFile(debug);
    EXPECT_EQ(out.rfind("before\n", 0), 0u) << out;
    EXPECT_TRUE(Contains(out, "Run_Start\n")) << out;
    EXPECT_TRUE(Contains(out, "####!!!!$$$$$$ pwd - " + folder_.string() + "/\n")) << out;
    EXPECT_TRUE(Contains(dbg, "Create Error Form\n")) << dbg;
    EXPECT_TRUE(Contains(dbg, "Process Chunk: GEN8")) << dbg;
    EXPECT_FALSE(Contains(dbg, "Run_Start\n")) << dbg;
    EXPECT_TRUE(Contains(r.out, "Run_Start\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "Create Error Form\n")) << Describe(r);
}

// Bad input on the command line or in the game file: a clear message, once, on the standard output
// and exit code 1, never a crash or a hang.
TEST_F(ProgramRun, BadInputEndsWithAMessageAndExitCodeOne) {
    WriteMinimalGame();
    fs::create_directory(folder_ / "folder.win");
    ASSERT_EQ(mkfifo((folder_ / "pipe.win").c_str(), 0644), 0);
    {
        // Sparse: larger than any game file may be, without using the space.
        std::ofstream huge(folder_ / "huge.win", std::ios::binary);
        huge << "FORM";
    }
    fs::resize_file(folder_ / "huge.win", (uint64_t(4) << 30) + 16);
    {
        std::ofstream wrongHead(folder_ / "head.win", std::ios::binary);
        wrongHead.write("FORM\xf8\xff\xff\x7fGEN8", 12);
    }
    const std::string longPath = "/" + std::string(5000, 'a') + "/game.win";
    const std::string quoted = (folder_ / "a\" -noaudio \"b.win").string();
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-game", (folder_ / "missing.win").string()}, ": no such file\n"},
        {{"-game", (folder_ / "folder.win").string()}, "folder.win: not a regular file\n"},
        {{"-game", (folder_ / "pipe.win").string()}, "pipe.win: not a regular file\n"},
        // Log files are opened without waiting for a reader of a pipe.
        {{"-game", GamePath().string(), "-output", (folder_ / "pipe.win").string()},
         "Unable to open the -output file " + (folder_ / "pipe.win").string() + ": not a regular file\n"},
        {{"-game", GamePath().string(), "-debugoutput", (folder_ / "pipe.win").string()},
         "Unable to open the -debugoutput file " + (folder_ / "pipe.win").string() + ": not a regular file\n"},
        {{"-game", (folder_ / "huge.win").string()}, "huge.win: the file is too large (4294967312 bytes"},
        {{"-game", (folder_ / "head.win").string()}, "Error attempting to load wad file with unexpected size 12 szFORM 2147483640\n"},
        {{"-game", quoted}, "Unable to find game!!: " + quoted + ": no such file\n"},
        {{"-game", longPath}, "Command-line argument 2 is longer than 4095 bytes"},
        {{"-game"}, "The -game switch needs a file name\n"},
        {{}, "No game file: name one with -game <file>\n"},
    };
    for (const auto& c : cases) {
        RunResult r = RunWith(TOLVANE_PROGRAM, c.arguments);
        const std::string what = c.arguments.empty() ? std::string("(no arguments)") : c.arguments.back().substr(0, 80);
        EXPECT_EQ(r.exitCode, 1) << what << "\n" << Describe(r);
        EXPECT_FALSE(r.timedOut) << what;
        EXPECT_TRUE(Contains(r.out, c.message)) << what << "\nexpected: " << c.message << "\n" << Describe(r);
        // Once: the headless host's error box is a console line, and the console has the message.
        EXPECT_EQ(r.out.find(c.message), r.out.rfind(c.message)) << what << "\n" << Describe(r);
        EXPECT_FALSE(Contains(r.out, "\n: ")) << what << "\n" << Describe(r);
        EXPECT_FALSE(Contains(r.out, "not allowing file operation")) << what << "\n" << Describe(r);
    }
}

// A load error that stops the game (a data file whose size disagrees with its head, a function
// name of the data file that no function answers to) is a fatal error report: on the standard
// output and in the -output file, and the program ends with exit code 1.
TEST_F(ProgramRun, AFatalLoadErrorReachesTheOutputFileAndExitsWithCodeOne) {
    {
        std::ofstream wrongHead(folder_ / "head.win", std::ios::binary);
        wrongHead.write("FORM\xf8\xff\xff\x7fGEN8", 12);
    }
    {
        datafile::DataFileWriter w;
        datafile::GameHeader header;
        header.name = header.display_name = kGameName;
        datafile::write_minimal_game(w, header, {}, false);
        // One name with no occurrence in the code, then an empty code locals table.
        w.chunk("FUNC").u32(1).str("no_such_function").u32(0).u32(0).u32(0);
        std::string error;
        ASSERT_TRUE(w.write_file((folder_ / "function.win").string(), &error)) << error;
    }
    const struct {
        const char* game;
        std::string message;
    } cases[] = {
        {"head.win", "Error attempting to load wad file with unexpected size 12 szFORM 2147483640\n"},
        {"function.win", "Error on load\nUnable to find function no_such_function\n"},
    };
    for (const auto& c : cases) {
        const fs::path output = folder_ / "out.log";
        fs::remove(output);
        RunResult r = RunWith(TOLVANE_PROGRAM, {"-game", (folder_ / c.game).string(), "-output", output.string()});
        EXPECT_EQ(r.exitCode, 1) << c.game << "\n" << Describe(r);
        EXPECT_TRUE(Contains(r.out, c.message)) << c.game << "\n" << Describe(r);
        const std::string out = ReadFile(output);
        EXPECT_TRUE(Contains(out, c.message)) << c.game << "\n--- -output file ---\n" << out;
    }
}

// The run script's game draws its room: sky, the tilemap (with its turned and mirrored tiles)
// under the row of block sprites, as in the golden frame.
TEST_F(ProgramRun, TheMinimalGameWithImagesDrawsItsRoom) {
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = header.display_name = kGameName;
    datafile::write_minimal_game(w, header, {}, false, true);
    std::string error;
    ASSERT_TRUE(w.write_file(GamePath().string(), &error)) << error;
    const fs::path dump = folder_ / "frame.png";
    setenv("TOLVANE_FRAME_DUMP", dump.c_str(), 1);
    RunResult r = Run(TOLVANE_PROGRAM);
    unsetenv("TOLVANE_FRAME_DUMP");
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "Error attempting to draw")) << Describe(r);
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(dump.string(), &frame, &width, &height));
    EXPECT_TRUE(golden::Matches(frame, width, height, std::string(TOLVANE_GOLDEN_DIR) + "/minimal_room.png", 2,
                                folder_.string()));
}

// -profiledump writes the profile of its frames, or says why it cannot; a frame count that is
// no number is refused before the game starts.
TEST_F(ProgramRun, ProfileDumpWritesItsFileOrSaysWhyNot) {
    struct Case {
        const char* what;
        bool debugOutput;
        const char* frames;
        int exitCode;
        bool written;
        const char* message;
    };
    const Case cases[] = {
        {"a game built with debug output", true, "2", 0, true, ""},
        {"the whole run", true, "0", 0, true, ""},
        {"a game built without it", false, "2", 0, false, "-profiledump refused: the game was built without debug output"},
        {"a count that is no number", true, "many", 1, false, "The -profiledump switch needs a file name and a frame count"},
    };
    for (const Case& c : cases) {
        WriteMinimalGame(c.debugOutput);
        const fs::path profile = folder_ / "profile.csv";
        fs::remove(profile);
        RunResult r = RunWith(TOLVANE_PROGRAM, {"-game", GamePath().string(), "-profiledump", profile.string(), c.frames});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << Describe(r);
        EXPECT_EQ(fs::exists(profile), c.written) << c.what << "\n" << Describe(r);
        if (c.written) {
            EXPECT_TRUE(Contains(ReadFile(profile), "\ncategory,id,time_us,calls\n")) << c.what;
        }
        EXPECT_TRUE(Contains(r.out, c.message)) << c.what << "\n" << Describe(r);
    }
}

// A variable chunk that declares more instance variables than any game has is refused as a
// broken file (it used to size a table from the count and crash).
TEST_F(ProgramRun, AHugeVariableCountIsRefused) {
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = header.display_name = kGameName;
    datafile::write_minimal_game(w, header, {}, false);
    datafile::Chunk& vari = w.chunk("VARI");
    vari.u32(0x20000000).u32(1).u32(0);
    for (int i = 0; i < 5; ++i) vari.u32(0);
    std::string error;
    ASSERT_TRUE(w.write_file(GamePath().string(), &error)) << error;
    RunResult r = Run(TOLVANE_PROGRAM);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "Malformed VARI chunk: 536870912 instance variables (at most 1048576)\n")) << Describe(r);
}

// A game file asking for a window wider than any device draws ends the program with exit code 1
// and the size it asked for, before any window or device is made (the sanitizer build aborted on the
// viewport, the optimised program ran on without a swap chain).
TEST_F(ProgramRun, AWindowNoDeviceCanDrawIsRefused) {
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = header.display_name = kGameName;
    header.window_width = 0x7FFFFFFF;
    datafile::write_minimal_game(w, header, {}, false);
    std::string error;
    ASSERT_TRUE(w.write_file(GamePath().string(), &error)) << error;
    RunResult r = Run(TOLVANE_PROGRAM);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "Malformed GEN8 chunk: a window of 2147483647 x 576 pixels (each side at most 16384)\n"))
        << Describe(r);
    EXPECT_FALSE(Contains(r.out, "DirectX11: Using")) << Describe(r);  // no device was started
}

// A display number no X server on this machine listens at: neither its socket nor its lock exists.
std::string DeadDisplay() {
    for (int n = 200;; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// A window asked for where none can be opened ends the run with exit code 1 and says which
// display failed, rather than running on in SDL's invisible drivers as if a window had started.
TEST_F(ProgramRun, AWindowWithoutADisplayEndsTheRunNamingTheDisplay) {
    WriteMinimalGame();
    const std::string dead = DeadDisplay();
    struct Case {
        std::vector<std::pair<std::string, std::string>> environment;
        std::string said;
    };
    const Case cases[] = {
        {{{"TOLVANE_HOST", "sdl"}, {"DISPLAY", dead}}, "Cannot open a window: the display \"" + dead + "\" could not be opened\n"},
        {{{"TOLVANE_HOST", "sdl"}}, "Cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        environment_ = c.environment;
        // SDL's start-up opens the system's D-Bus library, which keeps its allocations to the end.
        environment_.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
        RunResult r = Run(TOLVANE_PROGRAM);
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_TRUE(Contains(r.out, c.said)) << Describe(r);
        EXPECT_FALSE(Contains(r.out, "OpenGL in the window started")) << Describe(r);
    }
}

// The rest of the line that begins with the prefix, or nullopt when none does.
std::optional<std::string> LineAfter(const std::string& text, const std::string& prefix) {
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        if (at != 0 && text[at - 1] != '\n') continue;
        const size_t from = at + prefix.size(), end = text.find('\n', from);
        return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    return std::nullopt;
}

// SDL's video drivers that show no window, asked for by name: the off-screen one draws and says
// that nothing is shown; the dummy one has no OpenGL, and the run ends with SDL's reason.
TEST_F(ProgramRun, TheVideoDriversThatShowNoWindowSaySo) {
    WriteMinimalGame();
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        environment_ = {{"TOLVANE_HOST", "sdl"}, {"SDL_VIDEODRIVER", driver}, {"LSAN_OPTIONS", "detect_leaks=0"}};
        RunResult r = Run(TOLVANE_PROGRAM);
        const std::optional<std::string> device = LineAfter(r.out, "DirectX11: Using ");
        const std::optional<std::string> failure = LineAfter(r.out, "Failed to create the window");
        if (std::strcmp(driver, "offscreen") == 0) {
            EXPECT_EQ(r.exitCode, 0) << Describe(r);
            ASSERT_TRUE(device) << Describe(r);
            EXPECT_TRUE(Contains(*device, " device: OpenGL in the window started (")) << *device;
            EXPECT_TRUE(device->ends_with("; drawing off-screen: SDL's video driver \"offscreen\" shows no window)"))
                << *device;
        } else {
            EXPECT_EQ(r.exitCode, 1) << Describe(r);
            EXPECT_FALSE(device) << Describe(r);
            ASSERT_TRUE(failure) << Describe(r);
            EXPECT_TRUE(failure->starts_with(": ") && Contains(*failure, "(dummy)")) << *failure;
        }
    }
}

// An "options.ini" larger than any real one is not read (and costs no time); the game runs.
TEST_F(ProgramRun, AnOversizedOptionsIniIsSkippedWithAMessage) {
    WriteMinimalGame();
    {
        std::ofstream ini(folder_ / "options.ini");
        ini << "[DEFAULT]\nDebug=1\n";
    }
    fs::resize_file(folder_ / "options.ini", 21u << 20);
    RunResult r = Run(TOLVANE_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "options.ini not read: " + (folder_ / "options.ini").string() + ": the file is too large\n"))
        << Describe(r);
}

}  // namespace

// A game whose extension packages name the display-mode library, found beside the program: the
// calls reach the display layer of the headless host.
// An https:// address on 127.0.0.1 fetched by a game in the program: a server whose authority
// the environment adds to the trusted ones answers; a self-signed one fails with no answer, and
// the run console says why.
TEST_F(ProgramRun, AGameFetchesAnHttpsAddress) {
    https_test::TestCertificates certificates;
    ASSERT_TRUE(certificates.Ok());
    https_test::LoopbackHttpsServer servers({certificates.Pair("host"), certificates.Pair("stray")});
    ASSERT_NE(servers.Port(0), 0);
    WriteTestGame({"obj_e2e_http"});
    const struct {
        std::string url, line;
        bool fails;
    } cases[] = {
        {servers.Url(0, "/ok"), "http_get: 0 200 [hello secure]\n", false},
        {servers.Url(1, "/ok"), "http_get: -1 0 []\n", true},
    };
    for (const auto& c : cases) {
        environment_ = {{"TOLVANE_E2E_URL", c.url}, {"TOLVANE_HTTP_EXTRA_CA", certificates.Authority()}};
        // The game ends itself when the answer is in; the frame count only bounds the run.
        const RunResult r = Run(TOLVANE_E2E_PROGRAM, 900);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_TRUE(Contains(r.out, c.line)) << c.url << "\n" << Describe(r);
        EXPECT_EQ(Contains(r.out, "HttpError:certificate not trusted"), c.fails) << c.url << "\n" << Describe(r);
    }
}

// A clip that does not open: the game sees no player (status 0) as ever, and the run console
// says what is wrong with the file.
TEST_F(ProgramRun, AClipThatDoesNotOpenSaysWhy) {
    WriteTestGame({"obj_e2e_video"});
    fs::create_directories(folder_ / "Clips");
    std::ofstream(folder_ / "Clips" / "damaged.mp4") << "not a clip at all, only text";
    const struct {
        const char* clip;
        const char* why;
    } cases[] = {
        {"Clips/none.mp4", "no such file"},
        {"Clips", "a folder, not a file"},
        {"Clips/damaged.mp4", "not a container of a known kind, or a damaged one"},
    };
    for (const auto& c : cases) {
        environment_ = {{"TOLVANE_E2E_CLIP", c.clip}};
        const RunResult r = Run(TOLVANE_E2E_PROGRAM, 10);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        // A file beside the game is named by its path there.
        EXPECT_TRUE(std::regex_search(r.out, std::regex(std::string("video_open: (/.*/)?") + c.clip + " does not play: " + c.why)))
            << Describe(r);
        EXPECT_TRUE(Contains(r.out, "video_get_status: 0\n")) << Describe(r);
    }
}

// The media, transfer and zip libraries are no part of the program's start: a game that plays no
// clip, fetches nothing and opens no archive never loads them; the first clip opened loads the
// media libraries (the loader's own account of each file it loads says which; the fetch test
// above uses the transfer library, the zip tests of the run area the zip library).
TEST_F(ProgramRun, TheMediaTransferAndZipLibrariesLoadAtTheirFirstUseOnly) {
    environment_ = {{"LD_DEBUG", "files"}};
    WriteTestGame({});
    const RunResult plain = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(plain.exitCode, 0) << Describe(plain);
    EXPECT_TRUE(Contains(plain.err, "file=libSDL2")) << "the loader said nothing:\n" << Describe(plain);
    EXPECT_FALSE(Contains(plain.err, "file=libavcodec")) << Describe(plain);
    EXPECT_FALSE(Contains(plain.err, "file=libcurl")) << Describe(plain);
    EXPECT_FALSE(Contains(plain.err, "file=libzip")) << Describe(plain);
    EXPECT_FALSE(Contains(plain.err, "file=libcrypto")) << Describe(plain);
    WriteTestGame({"obj_e2e_video"});
    environment_.push_back({"TOLVANE_E2E_CLIP", "Clips/none.mp4"});
    const RunResult clip = Run(TOLVANE_E2E_PROGRAM, 10);
    EXPECT_EQ(clip.exitCode, 0) << Describe(clip);
    EXPECT_TRUE(std::regex_search(clip.err, std::regex("file=libavcodec\\.so\\.[0-9]+ \\[0\\];  dynamically loaded by")))
        << Describe(clip);
}

TEST_F(ProgramRun, TheDisplayModeExtensionChangesModesOfTheHeadlessList) {
    WriteTestGame({"obj_e2e_vidmode"});
    RunResult r = Run(TOLVANE_E2E_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "display_set_all: 1 0 1\n")) << Describe(r);
}

// A library beside the game file is never loaded: a copy of the program in a folder without the
// library answers 0 after the load diagnosis, naming the path it tried in its own folder.
TEST_F(ProgramRun, ALibraryBesideTheGameIsNotLoaded) {
    fs::create_directory(folder_ / "bin");
    const fs::path program = folder_ / "bin" / "e2e_program";
    fs::copy_file(TOLVANE_E2E_PROGRAM, program);
    fs::copy_file(TOLVANE_VIDMODE_LIBRARY, folder_ / "libvidmode.so");
    WriteTestGame({"obj_e2e_vidmode"});
    RunResult r = Run(program.c_str());
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "display_set_all: 0 0 0\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "LoadLibraryW(\"" + (folder_ / "bin" / "vidmode.dll").string() + "\") for function \"display_set_all\" failed"))
        << Describe(r);
    EXPECT_TRUE(Contains(r.out, "File doesn't exist.")) << Describe(r);
}

// -playback or -record naming a pipe is refused at once and the game runs on live input.
TEST_F(ProgramRun, APipeAsAnInputRecordIsRefusedWithoutWaiting) {
    WriteMinimalGame();
    const fs::path pipe = folder_ / "input.rec";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    for (const char* option : {"-playback", "-record"}) {
        RunResult r = RunWith(TOLVANE_PROGRAM, {"-game", GamePath().string(), option, pipe.string()});
        EXPECT_FALSE(r.timedOut) << option;
        EXPECT_EQ(r.exitCode, 0) << option << "\n" << Describe(r);
        EXPECT_TRUE(Contains(r.out, pipe.string() + ": not a regular file\n")) << option << "\n" << Describe(r);
    }
}

// The lines of a run's output that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

// A game played live under -record, which seeds its generator at creation and draws every step,
// replays under -playback frame for frame: the same numbers drawn, the same pictures presented.
TEST_F(ProgramRun, ALiveRecordingReplaysTheSameDrawsAndFrames) {
    WriteTestGame({"obj_e2e_random"});
    const fs::path records = folder_ / "input.rec";
    constexpr int kFrames = 40;
    frameLog_ = folder_ / "recorded.txt";
    RunResult recorded = RunWith(TOLVANE_E2E_PROGRAM, {"-game", GamePath().string(), "-record", records.string()}, kFrames);
    ASSERT_EQ(recorded.exitCode, 0) << Describe(recorded);
    ASSERT_EQ(fs::file_size(records), uintmax_t(kFrames) * uintmax_t(kRawFrameRecordSize));
    frameLog_ = folder_ / "replayed.txt";
    RunResult replayed = RunWith(TOLVANE_E2E_PROGRAM, {"-game", GamePath().string(), "-playback", records.string()}, kFrames);
    ASSERT_EQ(replayed.exitCode, 0) << Describe(replayed);

    const std::vector<std::string> draws = LinesStartingWith(recorded.out, "drawn ");
    ASSERT_GE(draws.size(), size_t(kFrames - 1)) << Describe(recorded);
    EXPECT_NE(draws.front(), draws.back()) << "the game drew the same numbers every step";
    EXPECT_EQ(LinesStartingWith(replayed.out, "drawn "), draws);
    const std::string recordedFrames = ReadFile(folder_ / "recorded.txt");
    EXPECT_EQ(std::count(recordedFrames.begin(), recordedFrames.end(), '\n'), kFrames);
    EXPECT_EQ(ReadFile(folder_ / "replayed.txt"), recordedFrames);
}

namespace {

// The program starts its audio engine with the game: a sound read from the SOND and AUDO chunks
// plays, the status event arrives, the finished sound is reported, and the run ends cleanly.
TEST_F(ProgramRun, TheProgramStartsAudioPlaysASoundAndReportsItsEnd) {
    withSounds_ = true;
    WriteTestGame({"obj_e2e_audio"});
    RunResult r = Run(TOLVANE_E2E_PROGRAM, 20);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "Audio_Init()\n")) << Describe(r);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("audio_play_sound = 4000[0-9]{2}\n"))) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio_get_name = blip\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio system status event\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio playback ended event\n")) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "Falling back")) << Describe(r);
}

// With -noaudio the game still loads its sound chunks' file, plays nothing and names nothing;
// the status event still arrives.
TEST_F(ProgramRun, WithNoAudioTheGameRunsAndItsSoundsAreNeutral) {
    withSounds_ = true;
    WriteTestGame({"obj_e2e_audio"});
    RunResult r = RunWith(TOLVANE_E2E_PROGRAM, {"-game", GamePath().string(), "-noaudio"}, 5);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio_play_sound = -1\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio_get_name = <undefined>\n")) << Describe(r);
    EXPECT_TRUE(Contains(r.out, "audio system status event\n")) << Describe(r);
    EXPECT_FALSE(Contains(r.out, "audio playback ended event\n")) << Describe(r);
}

}  // namespace
