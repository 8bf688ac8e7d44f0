// End-to-end in a real window: the program runs the game with the SDL host on a private X
// server, and the test does what a user does there: looks at the window, types into it and
// closes it, and plays from start-up into the first level. Every wait is bounded; the child and
// the server are ended in every path.
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "E2e_GameObjects.h"
#include "ExtensionChunk.h"
#include "GameChunks.h"
#include "GameHeader.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "RoomChunk.h"
#include "ScriptChunk.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"
#include "XServer.h"
#include "XServerTest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr auto kStartTimeout = 10s;  // the X server
constexpr auto kWindowTimeout = 30s;  // start-up until the window shows (sanitizer builds are slow)
constexpr auto kInputTimeout = 20s;
constexpr auto kExitTimeout = 20s;
constexpr auto kStallTimeout = 20s;  // a game that logs no new loop turn has stopped

// ---- What this game shows. The only game-specific part: adapt it when the game's first rooms
// change. The rest holds for any game.
namespace game_expectations {

// Ten steps after Game Start the controller leaves the start-up room for the disclaimer, whose
// notice fades in: a block of lines of text in the window.
constexpr size_t kNoticeLit = 2000;
bool ShowsTheDisclaimer(const XServerImage& image) { return image.LitPixels() >= kNoticeLit; }

// A close request opens the exit confirmation over the frozen game: a black cover with a question
// and two options, far fewer lit pixels than the notice but not none.
bool ShowsTheExitMenu(const XServerImage& image, const XServerImage& notice) {
    return image.LitPixels() > 0 && image.LitPixels() < notice.LitPixels() / 2;
}

// The confirm action's default key answers Yes, which ends the game.
constexpr unsigned long kConfirmKey = XK_space;

// What the controller's Game End says once it wrote the settings file.
constexpr const char* kSettingsSaved = "Saved settings successfully!!\n";

// The first playable path as a player keys it, each step some loop turns after a room began
// (the recorded path of Path_Recording.h up to level 1, timed from the rooms instead of from
// start-up; a new game opens with the story, so the path continues a new game's slot): Enter lets
// the disclaimer go once it has faded in, skips the title's opening, opens its menu and chooses
// "Start Game"; Down moves to "Continue" and Enter takes it to the first world map, where Space
// enters level 1. A picture is taken where the game shows the title after its opening, its menu,
// the map player on the map, the level's tip card and the level with its start card once the tip
// has handed it over (the card stays a random two to six seconds).
constexpr int kDisclaimer = 1, kTitle = 2, kMap = 46, kLevel = 4;
struct PathStep {
    int room;
    long long turnsIn;
    unsigned long key;  // 0: none
    const char* picture;  // nullptr: none
    bool afterTheLastPicture = false;  // taken once the window shows something else, and settled
};
const std::vector<PathStep> kPath = {
    {kDisclaimer, 90, XK_Return, nullptr}, {kTitle, 79, XK_Return, nullptr}, {kTitle, 170, 0, "title"},
    {kTitle, 179, XK_Return, nullptr},     {kTitle, 230, 0, "title menu"},    {kTitle, 239, XK_Return, nullptr},
    {kTitle, 279, XK_Down, nullptr},       {kTitle, 319, XK_Return, nullptr},
    {kMap, 140, 0, "map"},                 {kMap, 152, XK_space, nullptr},    {kLevel, 90, 0, "level card"},
    {kLevel, 90, 0, "level", true}};
// Turns from the change to the picture: the tip's fade-out is over and the level's start card
// shows its objective.
constexpr long long kSettleTurns = 150;
// The path takes some 1,100 to 1,400 loop turns (the level's card stays a random time): past
// this many, a step was missed.
constexpr long long kPathTurns = 2500;
const std::vector<int> kRooms = {0, kDisclaimer, kTitle, kMap, kLevel};
// Loop turns a key is held: the game sees it pressed whatever the frame it lands in.
constexpr long long kHeldTurns = 3;

// A picture of the game, not of an empty or cleared window: at least a sprite's worth lit, a
// 400th of the window (the first world map shows no more than its map player on black yet).
bool ShowsAPicture(const XServerImage& image) {
    return image.LitPixels() * 400 >= size_t(image.width) * size_t(image.height);
}
// Two rooms' pictures: at least a tenth of the pixels tell them apart.
bool PicturesDiffer(const XServerImage& a, const XServerImage& b) {
    if (a.width != b.width || a.height != b.height) return true;
    size_t differ = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++differ;
    return differ * 10 >= size_t(a.width) * size_t(a.height);
}

}  // namespace game_expectations

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Polls until the check holds or the time is up.
bool WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& check) {
    const auto deadline = Clock::now() + timeout;
    while (!check()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Whether some frame of a raw input recording (-record) had all these virtual keys held.
bool RecordedHeldTogether(const std::string& records, const std::vector<int>& keys) {
    // A record: the last character, keyboard_string, last key and key, then the held keys.
    constexpr size_t kHeldKeysOffset = 4 * (1 + (kIOTextCapacity + 1) + 2);
    const std::string mark(std::begin(kRawCloseMark), std::end(kRawCloseMark));
    for (size_t at = 0; at + size_t(kRawFrameRecordSize) <= records.size(); at += size_t(kRawFrameRecordSize)) {
        // A close request's mark stands between two records.
        while (records.compare(at, mark.size(), mark) == 0) at += mark.size();
        if (at + size_t(kRawFrameRecordSize) > records.size()) break;
        bool all = true;
        for (int key : keys) all = all && records[at + kHeldKeysOffset + size_t(key)] != 0;
        if (all) return true;
    }
    return false;
}

// The program's frame log (TOLVANE_FRAME_LOG: "turn room hash" a loop turn), read so far.
struct FrameLog {
    long long turn = -1;  // the last loop turn logged
    long long enteredAt = -1;  // when the room of the last turn began
    std::vector<int> rooms;  // the rooms in the order entered

    int Room() const { return rooms.empty() ? -1 : rooms.back(); }
    static FrameLog Read(const std::string& text) {
        FrameLog log;
        // Only whole lines: the program may be writing the last one.
        std::istringstream in(text.substr(0, text.rfind('\n') + 1));
        long long turn = 0;
        int room = 0;
        std::string hash;
        while (in >> turn >> room >> hash) {
            if (log.rooms.empty() || log.rooms.back() != room) {
                log.rooms.push_back(room);
                log.enteredAt = turn;
            }
            log.turn = turn;
        }
        return log;
    }
};

// The program as a child in its own folder; killed and reaped when still running at the end.
class Child {
public:
    Child(const fs::path& folder, const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
        : folder_(folder) {
        // Built before the fork: the child only calls what is safe between fork and exec.
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (chdir(folder.c_str()) != 0 || o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    std::string Output() const { return ReadFile(folder_ / "stdout.txt") + ReadFile(folder_ / "stderr.txt"); }

    // The exit code once the program ended by itself within the time; -1 when it was killed,
    // by a signal or because the time ran out.
    int WaitForExit(std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended = WaitFor(timeout, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            exited_ = true;
            return -1;
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// How the window is asked to close.
struct CloseWay {
    const char* name;
    std::function<bool(XServer&, unsigned long window)> close;
    friend void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StartTestXServer(server_, kStartTimeout, serverArguments_);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(folder_.empty());
    }

    // The environment of this process with the window settings in place of its own.
    std::vector<std::string> ChildEnvironment() const {
        static const char* kReplaced[] = {"DISPLAY=",        "WAYLAND_DISPLAY=", "TOLVANE_HOST=",     "TOLVANE_AUDIO=",
                                          "TOLVANE_GRAPHICS=", "TOLVANE_FRAMES=", "TOLVANE_FRAME_DUMP=", "HOME=",
                                          "XDG_DATA_HOME=",  "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "LSAN_OPTIONS=",
                                          "TOLVANE_FRAME_LOG=", "TOLVANE_UNTHROTTLED=", "TMPDIR="};
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            bool replaced = false;
            for (const char* name : kReplaced) replaced = replaced || std::strncmp(*e, name, std::strlen(name)) == 0;
            if (!replaced) environment.emplace_back(*e);
        }
        // The program's temporary folder in the test's folder too: a program the test kills at the
        // end cannot remove it itself.
        const std::string home = folder_.string();
        for (const std::string& setting :
             {"DISPLAY=" + server_.DisplayName(), std::string("TOLVANE_HOST=sdl"), std::string("TOLVANE_AUDIO=null"),
              "HOME=" + home, "TMPDIR=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
              "XDG_CACHE_HOME=" + home + "/cache"})
            environment.push_back(setting);
        // Under the sanitizers: the system's D-Bus library, which SDL's X11 driver starts, keeps
        // allocations to the end of the process (its stacks cannot even be walked). The
        // program's own leaks are checked by the headless end-to-end runs.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        environment.push_back(std::string("LSAN_OPTIONS=") + (lsan && *lsan ? std::string(lsan) + ":" : "") +
                              "detect_leaks=0");
        return environment;
    }

    std::vector<std::string> serverArguments_;  // Xvfb's beyond its usual ones
    XServer server_;
    TempFolder temp_{"tolvane_window"};
    const fs::path& folder_ = temp_.path;
};

class WindowE2e : public WindowFixture, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(WindowE2e, ShowsTheGameAsksOnCloseAndEndsOnYes) {
    const fs::path records = folder_ / "input.rec";
    Child program(folder_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-record", records.string()},
                  ChildEnvironment());
    ASSERT_GT(program.Pid(), 0);

    const unsigned long window = server_.WaitForWindowOf(program.Pid(), kWindowTimeout);
    ASSERT_NE(window, 0u) << "no window appeared\n" << program.Output();
    ASSERT_TRUE(WaitFor(kWindowTimeout, [&] {
        return program.Output().find("device: OpenGL in the window started") != std::string::npos;
    })) << program.Output();

    XServerImage notice;
    ASSERT_TRUE(WaitFor(kWindowTimeout, [&] {
        return server_.Screenshot(window, &notice) && game_expectations::ShowsTheDisclaimer(notice);
    })) << "the window does not show the game (" << notice.LitPixels() << " lit pixels)\n" << program.Output();

    // The close request reaches the game, which asks first.
    ASSERT_TRUE(GetParam().close(server_, window)) << "the window does not take the close request";
    XServerImage menu;
    ASSERT_TRUE(WaitFor(kInputTimeout, [&] {
        return server_.Screenshot(window, &menu) && game_expectations::ShowsTheExitMenu(menu, notice);
    })) << "no exit confirmation (" << menu.LitPixels() << " lit pixels, the notice " << notice.LitPixels() << ")\n"
        << program.Output();

    // A key with a modifier, typed into the window, reaches the frame's input state.
    server_.Focus(window);
    server_.KeyDown(XK_Shift_L);
    server_.KeyDown(XK_k);
    const bool held = WaitFor(kInputTimeout, [&] { return RecordedHeldTogether(ReadFile(records), {0x10, 'K'}); });
    server_.KeyUp(XK_k);
    server_.KeyUp(XK_Shift_L);
    EXPECT_TRUE(held) << "Shift+K never reached the game's input\n" << program.Output();

    // And the game's own key checks see a key: Yes ends the game.
    server_.PressKey(game_expectations::kConfirmKey, {});
    ASSERT_EQ(program.WaitForExit(kExitTimeout), 0) << program.Output();

    // The session replays to its end: the close request is in the records where it came, so the
    // replay asks too, and the same Yes ends it on the same frame (without the request it would
    // run on to the turns allowed).
    const std::string recorded = ReadFile(records);
    const size_t closes = CountOf(recorded, std::string(std::begin(kRawCloseMark), std::end(kRawCloseMark)));
    EXPECT_EQ(closes, 1u);
    const long long turns = (long long)((recorded.size() - closes * sizeof kRawCloseMark) / size_t(kRawFrameRecordSize));
    const fs::path replay = folder_ / "replay";
    fs::create_directories(replay / "data");
    std::vector<std::string> environment;
    for (const std::string& e : ChildEnvironment())
        if (e.rfind("DISPLAY=", 0) != 0 && e.rfind("TOLVANE_HOST=", 0) != 0 && e.rfind("HOME=", 0) != 0 &&
            e.rfind("TMPDIR=", 0) != 0 && e.rfind("XDG_", 0) != 0)
            environment.push_back(e);
    const std::string home = replay.string();
    for (const std::string& setting :
         {std::string("TOLVANE_HOST=headless"), std::string("TOLVANE_GRAPHICS=recording"),
          std::string("TOLVANE_UNTHROTTLED=1"), "TOLVANE_FRAMES=" + std::to_string(turns + 600),
          "TOLVANE_FRAME_LOG=" + (replay / "frames.txt").string(), "HOME=" + home, "TMPDIR=" + home,
          "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache"})
        environment.push_back(setting);
    Child replayed(replay, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", records.string()}, environment);
    ASSERT_GT(replayed.Pid(), 0);
    EXPECT_EQ(replayed.WaitForExit(kExitTimeout * 3), 0) << replayed.Output();
    EXPECT_EQ(FrameLog::Read(ReadFile(replay / "frames.txt")).turn + 1, turns) << replayed.Output();
}

// What Xlib's own handler prints before it ends the process.
constexpr const char* kXlibFatal = "X Error of failed request";

using WindowLossE2e = WindowFixture;

// Another client destroys the window under the running game (as xdotool windowclose does): the
// game ends as on a close it lets through, its Game End saving the settings, instead of dying in
// Xlib's handler at the next present.
TEST_F(WindowLossE2e, AWindowDestroyedFromOutsideEndsTheGameWithItsSettingsSaved) {
    Child program(folder_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA}, ChildEnvironment());
    ASSERT_GT(program.Pid(), 0);
    const unsigned long window = server_.WaitForWindowOf(program.Pid(), kWindowTimeout);
    ASSERT_NE(window, 0u) << "no window appeared\n" << program.Output();
    XServerImage notice;
    ASSERT_TRUE(WaitFor(kWindowTimeout, [&] {
        return server_.Screenshot(window, &notice) && game_expectations::ShowsTheDisclaimer(notice);
    })) << "the game does not run in the window\n" << program.Output();

    server_.DestroyWindow(window);
    EXPECT_EQ(program.WaitForExit(kExitTimeout), 0) << program.Output();
    const std::string output = program.Output();
    EXPECT_NE(output.find("The window was destroyed by another program: the game ends\n"), std::string::npos) << output;
    EXPECT_NE(output.find(game_expectations::kSettingsSaved), std::string::npos) << output;
    EXPECT_EQ(output.find(kXlibFatal), std::string::npos) << output;
}

// A window whose OpenGL context the server refuses (indirect rendering has no 4.5 core context):
// start-up ends with the device's reason and exit code 1, not inside Xlib's handler.
TEST_F(WindowLossE2e, AContextTheServerRefusesEndsStartUpWithTheDevicesReason) {
    std::vector<std::string> environment = ChildEnvironment();
    environment.push_back("LIBGL_ALWAYS_INDIRECT=1");
    Child program(folder_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA}, environment);
    ASSERT_GT(program.Pid(), 0);
    EXPECT_EQ(program.WaitForExit(kWindowTimeout), 1) << program.Output();
    const std::string output = program.Output();
    EXPECT_NE(output.find("device could not start: no OpenGL 4.5 core context on the window"), std::string::npos)
        << output;
    EXPECT_EQ(output.find(kXlibFatal), std::string::npos) << output;
}

// An X server without the GLX extension: no OpenGL window can be made there, and start-up ends
// with SDL's reason and exit code 1.
class NoGlxE2e : public WindowFixture {
protected:
    NoGlxE2e() { serverArguments_ = {"-extension", "GLX"}; }
};

TEST_F(NoGlxE2e, AServerWithoutGlxEndsStartUpWithTheReason) {
    Child program(folder_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA}, ChildEnvironment());
    ASSERT_GT(program.Pid(), 0);
    EXPECT_EQ(program.WaitForExit(kWindowTimeout), 1) << program.Output();
    const std::string output = program.Output();
    // SDL's words: "GLX is not supported".
    const size_t said = output.find("Failed to create the window: ");
    ASSERT_NE(said, std::string::npos) << output;
    EXPECT_NE(output.substr(said, output.find('\n', said) - said).find("GLX"), std::string::npos) << output;
    EXPECT_EQ(output.find(kXlibFatal), std::string::npos) << output;
}

// ---- The test game's dialogs, through the desktop's dialog program, answered with xdotool.

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// xdotool with these arguments (never through a shell); what it printed. It answers at once: none
// of its waiting forms is used.
std::string Xdotool(const std::string& display, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string displaySetting = "DISPLAY=" + display;
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        // A window that closed between two calls is its error, not the test's.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        putenv(const_cast<char*>(displaySetting.c_str()));
        execvp("xdotool", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

class DialogE2e : public WindowFixture {
protected:
    void SetUp() override {
        for (const char* program : {"zenity", "xdotool"})
            if (!OnPath(program)) {
                const char* ci = std::getenv("CI");
                if (ci && std::strcmp(ci, "true") == 0) FAIL() << program << " is not installed (tools/install-deps.sh installs it)";
                GTEST_SKIP() << program << " is not installed";
            }
        WindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The letters beyond ASCII the test types, on keys of their own.
        ASSERT_TRUE(server_.MapKeysyms({{XK_udiaeresis, XK_Udiaeresis}, {XK_adiaeresis, XK_Adiaeresis},
                                        {XK_odiaeresis, XK_Odiaeresis}, {XK_ssharp, XK_ssharp}}));
    }

    // The test game with one room holding the dialogs' object, its display name the dialogs' caption.
    void WriteGame(const fs::path& path, const std::string& displayName) {
        datafile::DataFileWriter w;
        datafile::GameHeader header;
        header.name = "e2egame";
        header.display_name = displayName;
        header.room_order = {0};
        datafile::write_header(w, header);
        // The test game's code calls the display-mode extension's function: its package is named.
        datafile::write_extensions(w, {datafile::single_function_package("vidmode", "vidmode.dll", "display_set_all", {2, 2, 2, 2, 2})});
        datafile::CodeWriter code(true);
        for (const CompiledFunctionEntry& f : txl::CompiledFunctions()) code.add_entry(f.name, {});
        code.write(w);
        datafile::write_scripts(w, {});
        datafile::write_objects(w, {e2e_game::Object("obj_e2e_dialogs")}, header.version);
        datafile::RoomEntry room;
        room.name = "rm_e2e";
        datafile::PlacedInstance instance;
        instance.object = 0;
        instance.id = 100001;
        room.instances.push_back(instance);
        datafile::write_rooms(w, {room});
        std::string error;
        ASSERT_TRUE(w.write_file(path.string(), &error)) << error;
    }

    // The dialog program's visible window with this title, waiting for it to show; 0 when none did.
    unsigned long WaitForDialog(const std::string& title) {
        unsigned long found = 0;
        WaitFor(kWindowTimeout, [&] {
            std::istringstream ids(Xdotool(server_.DisplayName(), {"search", "--onlyvisible", "--class", "zenity"}));
            for (unsigned long id; ids >> id;)
                if (Xdotool(server_.DisplayName(), {"getwindowname", std::to_string(id)}) == title + "\n") found = id;
            return found != 0;
        });
        return found;
    }

    // Gives the dialog the keyboard focus, then presses the key (xdotool's name) and types the
    // text into it, as a keyboard does (synthetic events sent to a window are not all taken).
    bool Type(unsigned long dialog, const std::string& key, const std::string& text) {
        const std::string id = std::to_string(dialog);
        const bool focused = WaitFor(kInputTimeout, [&] {
            Xdotool(server_.DisplayName(), {"windowfocus", id});
            return Xdotool(server_.DisplayName(), {"getwindowfocus"}) == id + "\n";
        });
        if (!focused) return false;
        if (!key.empty()) Xdotool(server_.DisplayName(), {"key", key});
        if (!text.empty()) Xdotool(server_.DisplayName(), {"type", "--delay", "40", text});
        return true;
    }
    // Presses the key that closes the dialog until the game says the line: a press that comes
    // while the keyboard's map is still changing back from letters typed beyond it is lost.
    bool CloseWith(unsigned long dialog, const std::string& key, const Child& program, const std::string& line) {
        return WaitFor(kInputTimeout, [&] {
            if (program.Output().find(line) != std::string::npos) return true;
            Xdotool(server_.DisplayName(), {"windowfocus", std::to_string(dialog)});
            Xdotool(server_.DisplayName(), {"key", key});
            return false;
        });
    }
};

// The game's dialogs shown by the dialog program and answered by keys, as a player would: a name
// with letters beyond ASCII typed into the asynchronous entry (the game's steps go on while it is
// open), a file with spaces and such letters in its name picked in the open picker and read, a
// name typed in the save picker without an extension, which the filter's gives, written, and the
// login form cancelled.
TEST_F(DialogE2e, TheDesktopsDialogsTakeTypedAnswersPickedFilesAndCancel) {
    const std::string caption = "Prüfung der Dialoge";
    const fs::path game = folder_ / "dialogs.win";
    WriteGame(game, caption);
    // Outside the game's folders and its working folder, where only a picked file may be read or
    // written.
    TempFolder elsewhere("tolvane_picked");
    ASSERT_FALSE(elsewhere.path.empty());
    const fs::path saves = elsewhere.path / "Meine Spiele";
    fs::create_directories(saves);
    const fs::path picked = saves / "Spielstand ü 1.txt";
    std::ofstream(picked) << "erste Zeile\n";
    std::vector<std::string> environment = ChildEnvironment();
    environment.push_back("TOLVANE_E2E_FOLDER=" + saves.string());
    Child program(folder_, {TOLVANE_E2E_PROGRAM, "-game", game.string()}, environment);
    ASSERT_GT(program.Pid(), 0);
    auto said = [&](const std::string& line) {
        return WaitFor(kInputTimeout, [&] { return program.Output().find(line) != std::string::npos; });
    };

    const unsigned long entry = WaitForDialog(caption);
    ASSERT_NE(entry, 0u) << "no entry dialog\n" << program.Output();
    ASSERT_TRUE(Type(entry, "ctrl+a", "Jürgen Groß")) << "the dialog takes no focus";
    ASSERT_TRUE(CloseWith(entry, "Return", program, "entry: status 1 [Jürgen Groß] after ")) << program.Output();
    const std::string output = program.Output();
    const size_t steps = output.find(" after ", output.find("entry: status 1"));
    EXPECT_GT(std::atoi(output.c_str() + steps + 7), 1) << "the game's steps stopped while the entry was open\n" << output;

    const unsigned long open = WaitForDialog("Öffnen");
    ASSERT_NE(open, 0u) << "no open picker\n" << program.Output();
    ASSERT_TRUE(Type(open, "ctrl+l", picked.string())) << "the dialog takes no focus";
    ASSERT_TRUE(CloseWith(open, "Return", program, "open: [" + picked.string() + "]\n")) << program.Output();
    ASSERT_TRUE(said("read: [erste Zeile]\n")) << program.Output();

    const unsigned long save = WaitForDialog("Speichern");
    ASSERT_NE(save, 0u) << "no save picker\n" << program.Output();
    ASSERT_TRUE(Type(save, "ctrl+a", "neuer Stand ä")) << "the dialog takes no focus";
    const fs::path saved = saves / "neuer Stand ä.txt";
    ASSERT_TRUE(CloseWith(save, "Return", program, "save: [" + saved.string() + "]\n")) << program.Output();

    const unsigned long login = WaitForDialog(caption);
    ASSERT_NE(login, 0u) << "no login form\n" << program.Output();
    ASSERT_TRUE(CloseWith(login, "Escape", program, "login: status 0 []\n")) << program.Output();
    EXPECT_EQ(program.WaitForExit(kExitTimeout), 0) << program.Output();
    EXPECT_EQ(ReadFile(saved), "geschrieben");
}

// Where the pictures of a run go when TOLVANE_WINDOW_PICTURES names a folder (binary PPM), to
// look at what the window showed.
void KeepPicture(const XServerImage& image, std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    const char* folder = std::getenv("TOLVANE_WINDOW_PICTURES");
    if (!folder || !*folder) return;
    std::ofstream f(fs::path(folder) / (name + ".ppm"), std::ios::binary);
    f << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) f.write(reinterpret_cast<const char*>(&image.rgba[i]), 3);
}

using WindowPathE2e = WindowFixture;

// The game played as a player plays it, from start-up through the title and the first world map
// of a new game's slot into a level, with a look at the window in each.
TEST_F(WindowPathE2e, PlaysFromTheTitleThroughTheMapIntoALevel) {
    ASSERT_TRUE(slot_map::WriteSlot(folder_ / "data" / "Tolvane"));
    const fs::path frames = folder_ / "frames.txt";
    std::vector<std::string> environment = ChildEnvironment();
    environment.push_back("TOLVANE_FRAME_LOG=" + frames.string());
    Child program(folder_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA}, environment);
    ASSERT_GT(program.Pid(), 0);
    const unsigned long window = server_.WaitForWindowOf(program.Pid(), kWindowTimeout);
    ASSERT_NE(window, 0u) << "no window appeared\n" << program.Output();
    server_.Focus(window);

    // The path is bounded in loop turns, not in seconds: a loaded machine draws fewer frames a
    // second and plays it slower. A wait fails once the path ran past its turns or the game
    // stopped turning.
    FrameLog log;
    long long lastTurn = -1;
    auto lastTurnAt = Clock::now();
    auto await = [&](const std::function<bool()>& check) {
        for (;;) {
            log = FrameLog::Read(ReadFile(frames));
            if (check()) return true;
            if (log.turn != lastTurn) {
                lastTurn = log.turn;
                lastTurnAt = Clock::now();
            }
            if (log.turn > game_expectations::kPathTurns || Clock::now() - lastTurnAt >= kStallTimeout) return false;
            std::this_thread::sleep_for(50ms);
        }
    };
    auto turnReached = [&](int room, long long turnsIn) {
        return await([&] { return log.Room() == room && log.turn >= log.enteredAt + turnsIn; });
    };
    std::vector<std::pair<std::string, XServerImage>> pictures;
    for (const game_expectations::PathStep& step : game_expectations::kPath) {
        ASSERT_TRUE(turnReached(step.room, step.turnsIn))
            << "room " << step.room << " for " << step.turnsIn << " turns not reached; at turn " << log.turn
            << " in room " << log.Room() << "\n" << program.Output();
        if (step.afterTheLastPicture && !pictures.empty()) {
            const XServerImage& last = pictures.back().second;
            XServerImage now;
            ASSERT_TRUE(await([&] {
                return server_.Screenshot(window, &now) && game_expectations::PicturesDiffer(now, last);
            })) << step.picture << ": the window still shows the " << pictures.back().first << "; at turn " << log.turn
                << "\n" << program.Output();
            log = FrameLog::Read(ReadFile(frames));  // a turn at or after the change
            ASSERT_TRUE(turnReached(step.room, log.turn - log.enteredAt + game_expectations::kSettleTurns))
                << step.picture << ": the game left room " << step.room << "\n" << program.Output();
        }
        if (step.picture) {
            XServerImage image;
            ASSERT_TRUE(server_.Screenshot(window, &image)) << step.picture;
            KeepPicture(image, std::string(step.picture));
            EXPECT_TRUE(game_expectations::ShowsAPicture(image))
                << step.picture << ": " << image.LitPixels() << " lit pixels of " << image.width << " x " << image.height;
            pictures.emplace_back(step.picture, std::move(image));
        }
        if (step.key) {
            server_.KeyDown(step.key);
            const long long from = log.turn;
            const bool held = await([&] { return log.turn >= from + game_expectations::kHeldTurns; });
            server_.KeyUp(step.key);
            ASSERT_TRUE(held) << "the game stopped while a key was held\n" << program.Output();
        }
    }
    EXPECT_EQ(FrameLog::Read(ReadFile(frames)).rooms, game_expectations::kRooms);
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_TRUE(game_expectations::PicturesDiffer(pictures[a].second, pictures[b].second))
                << pictures[a].first << " and " << pictures[b].first << " look alike";
}

INSTANTIATE_TEST_SUITE_P(
    CloseWays, WindowE2e,
    ::testing::Values(CloseWay{"CloseButton", [](XServer& x, unsigned long w) { return x.RequestClose(w); }},
                      CloseWay{"AltF4",
                               [](XServer& x, unsigned long w) {
                                   x.Focus(w);
                                   x.PressKey(XK_F4, {XK_Alt_L});
                                   return true;
                               }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
