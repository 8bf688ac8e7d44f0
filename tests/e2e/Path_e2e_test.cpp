// The first playable path, played by the real program from a recorded input: the disclaimer, the
// title and its menu, a new game, the first world map and into its first level. The program runs
// headless and unthrottled and logs each loop turn's room and frame hash (TOLVANE_FRAME_LOG); two
// runs of one recording must draw the same frames.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PathRecording.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

using namespace path_recording;

// Sanitizer builds run the game at a few dozen frames a second.
constexpr auto kRunTimeout = 240s;

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Turn {
    long long turn;
    int room;
    std::string hash;
};

std::vector<Turn> ReadLog(const std::string& text) {
    std::vector<Turn> turns;
    std::istringstream in(text);
    Turn t;
    while (in >> t.turn >> t.room >> t.hash) turns.push_back(t);
    return turns;
}

// The rooms in the order entered, each once per stay.
std::vector<int> RoomSequence(const std::vector<Turn>& turns) {
    std::vector<int> rooms;
    for (const Turn& t : turns)
        if (rooms.empty() || rooms.back() != t.room) rooms.push_back(t.room);
    return rooms;
}

class PathE2e : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_path_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    // One headless run in a home of its own; the frame log's text, empty when it did not end well.
    std::string Play(const std::string& name, const fs::path& recording, int turns, std::string* output) {
        const fs::path home = folder_ / name;
        fs::create_directories(home);
        const std::string log = (home / "frames.txt").string();
        std::vector<std::string> env;
        static const char* kDropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "TOLVANE_", "HOME=", "XDG_"};
        for (char** e = environ; *e; ++e) {
            bool dropped = false;
            for (const char* d : kDropped) dropped = dropped || std::strncmp(*e, d, std::strlen(d)) == 0;
            if (!dropped) env.emplace_back(*e);
        }
        for (const std::string& s :
             {"HOME=" + home.string(), "XDG_DATA_HOME=" + home.string() + "/data",
              "XDG_CONFIG_HOME=" + home.string() + "/config", "XDG_CACHE_HOME=" + home.string() + "/cache",
              std::string("TOLVANE_AUDIO=null"), std::string("TOLVANE_UNTHROTTLED=1"),
              "TOLVANE_FRAMES=" + std::to_string(turns), "TOLVANE_FRAME_LOG=" + log})
            env.push_back(s);
        const std::vector<std::string> args = {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback",
                                               recording.string()};
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string out = (home / "output.txt").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (chdir(home.c_str()) != 0 || o < 0 || dup2(o, 1) < 0 || dup2(o, 2) < 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (pid < 0) return {};
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
        bool ended = false;
        while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        *output = ReadFile(out);
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        return ReadFile(log);
    }

    fs::path folder_;
};

TEST_F(PathE2e, ANewGameReachesTheFirstLevelThroughTheMapAndReplaysFrameForFrame) {
    const fs::path recording = folder_ / "path.rec";
    {
        std::ofstream f(recording, std::ios::binary);
        const std::string records = Recording(kPath, kPathTurns);
        f.write(records.data(), std::streamsize(records.size()));
    }
    std::string firstOutput, secondOutput;
    const std::string first = Play("first", recording, kPathTurns, &firstOutput);
    ASSERT_FALSE(first.empty()) << firstOutput;
    const std::vector<Turn> turns = ReadLog(first);
    ASSERT_EQ(turns.size(), size_t(kPathTurns)) << firstOutput;
    EXPECT_EQ(RoomSequence(turns), kRooms) << firstOutput;

    // Every room of the path drew something other than what the one before it drew last.
    std::vector<std::string> lastHashes;
    for (size_t i = 0; i < turns.size(); ++i)
        if (i + 1 == turns.size() || turns[i + 1].room != turns[i].room) lastHashes.push_back(turns[i].hash);
    for (size_t i = 1; i < lastHashes.size(); ++i) EXPECT_NE(lastHashes[i], lastHashes[i - 1]) << "room " << i;

    const std::string second = Play("second", recording, kPathTurns, &secondOutput);
    ASSERT_FALSE(second.empty()) << secondOutput;
    EXPECT_TRUE(first == second) << "the replay drew other frames";
}

// The recording itself: a key held for some turns is pressed on its first and released after
// its last, and nothing else is held.
TEST(PathRecording, AHeldKeyIsPressedOnceAndReleasedOnce) {
    const std::string records = Recording({{2, 3, kSpace}}, 7);
    ASSERT_EQ(records.size(), size_t(7 * kRawFrameRecordSize));
    const IOFrameState saved = IO_Frame();
    struct Expect {
        int turn;
        bool down, pressed, released;
    };
    for (const Expect& e : {Expect{1, false, false, false}, Expect{2, true, true, false}, Expect{4, true, false, false},
                            Expect{5, false, false, true}, Expect{6, false, false, false}}) {
        uint8_t record[kRawFrameRecordSize];
        std::memcpy(record, records.data() + size_t(e.turn) * kRawFrameRecordSize, sizeof record);
        InputRaw_Unpack(record);
        EXPECT_EQ(IO_Frame().keyDown[kSpace] != 0, e.down) << e.turn;
        EXPECT_EQ(IO_Frame().keyPressed[kSpace] != 0, e.pressed) << e.turn;
        EXPECT_EQ(IO_Frame().keyReleased[kSpace] != 0, e.released) << e.turn;
        EXPECT_EQ(IO_Frame().keyDown[kEnter], 0) << e.turn;
    }
    IO_Frame() = saved;
}

}  // namespace
