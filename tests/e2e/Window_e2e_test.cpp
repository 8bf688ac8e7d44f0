// End-to-end in a real window: the program runs the game with the SDL host on a private X
// server, and the test does what a user does there: looks at the window, types into it and
// closes it. Every wait is bounded; the child and the server are ended in every path.
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr auto kStartTimeout = 10s;  // the X server
constexpr auto kWindowTimeout = 30s;  // start-up until the window shows (sanitizer builds are slow)
constexpr auto kInputTimeout = 20s;
constexpr auto kExitTimeout = 20s;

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

}  // namespace game_expectations

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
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
    for (size_t at = 0; at + size_t(kRawFrameRecordSize) <= records.size(); at += size_t(kRawFrameRecordSize)) {
        bool all = true;
        for (int key : keys) all = all && records[at + kHeldKeysOffset + size_t(key)] != 0;
        if (all) return true;
    }
    return false;
}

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

class WindowE2e : public ::testing::TestWithParam<CloseWay> {
protected:
    void SetUp() override {
        if (!XServer::XvfbInstalled()) {
            const char* ci = std::getenv("CI");
            if (ci && std::strcmp(ci, "true") == 0) FAIL() << "Xvfb is not installed (tools/install-deps.sh installs it)";
            GTEST_SKIP() << "Xvfb is not installed";
        }
        std::string error;
        ASSERT_TRUE(server_.Start(kStartTimeout, &error)) << error;
        char pattern[] = "/tmp/tolvane_window_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    // The environment of this process with the window settings in place of its own.
    std::vector<std::string> ChildEnvironment() const {
        static const char* kReplaced[] = {"DISPLAY=",        "WAYLAND_DISPLAY=", "TOLVANE_HOST=",     "TOLVANE_AUDIO=",
                                          "TOLVANE_GRAPHICS=", "TOLVANE_FRAMES=", "TOLVANE_FRAME_DUMP=", "HOME=",
                                          "XDG_DATA_HOME=",  "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "LSAN_OPTIONS="};
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            bool replaced = false;
            for (const char* name : kReplaced) replaced = replaced || std::strncmp(*e, name, std::strlen(name)) == 0;
            if (!replaced) environment.emplace_back(*e);
        }
        const std::string home = folder_.string();
        for (const std::string& setting :
             {"DISPLAY=" + server_.DisplayName(), std::string("TOLVANE_HOST=sdl"), std::string("TOLVANE_AUDIO=null"),
              "HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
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

    XServer server_;
    fs::path folder_;
};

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
    EXPECT_EQ(program.WaitForExit(kExitTimeout), 0) << program.Output();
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
