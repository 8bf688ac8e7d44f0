// The real program's log on the first playable path, which loses a life in level 1, played by two
// copies sharing one save area: the frozen cover the controller draws is the copy's own, so the
// second copy (and its prefreeze.png) cannot stop the first. (A copy alone keeps its log clean too:
// the path test's runs check it.) Runs headless and unthrottled from the recorded path.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Path_Recording.h"
#include "Program_Child.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// Sanitizer builds run the game at a few dozen frames a second.
constexpr auto kRunTimeout = 300s;

using frame_log::kPathFaults;
using frame_log::ReadFile;
using frame_log::RoomSequence;

class LogE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    struct Run {
        std::string name;
        pid_t pid = -1;
        bool ended = false;
        std::string output, frames;
    };

    // One headless copy playing `presses` for `turns` turns in a home of its own, its saves in
    // `saveArea` (its own home's when empty).
    Run Start(const std::string& name, const std::vector<Press>& presses, int turns, const fs::path& saveArea = {}) {
        const fs::path home = folder_ / name;
        fs::create_directories(home);
        const fs::path recording = home / "path.rec";
        {
            std::ofstream f(recording, std::ios::binary);
            const std::string records = Recording(presses, turns);
            f.write(records.data(), std::streamsize(records.size()));
        }
        std::vector<std::string> env = {"TOLVANE_FRAMES=" + std::to_string(turns), program_child::kNoPixels,
                                        "TOLVANE_FRAME_LOG=" + (home / "frames.txt").string()};
        if (!saveArea.empty()) env.push_back("XDG_DATA_HOME=" + saveArea.string());
        Run run;
        run.name = name;
        run.pid = program_child::Start(
            home, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", recording.string()}, env);
        return run;
    }

    void Finish(Run* run) {
        const fs::path home = folder_ / run->name;
        run->ended = program_child::Finish(run->pid, kRunTimeout);
        run->output = ReadFile(home / "output.txt");
        run->frames = ReadFile(home / "frames.txt");
    }

    // The copy ended well, played the whole path (the life lost among it) and logged no fault;
    // its output shown once when it did not.
    static void ExpectPlayedClean(const Run& run) {
        const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int before = result.total_part_count();
        EXPECT_TRUE(run.ended) << run.name << " did not exit with 0";
        EXPECT_EQ(RoomSequence(run.frames), NewPlayersPathRooms()) << run.name;
        for (const char* fault : kPathFaults) EXPECT_EQ(run.output.find(fault), std::string::npos) << run.name << ": " << fault;
        if (result.total_part_count() > before) ADD_FAILURE() << run.name << "'s output:\n" << run.output;
    }

    TempFolder temp_{"tolvane_log"};
    const fs::path& folder_ = temp_.path;
};

// The second copy starts once the first is in level 1, so the first one's death, and the cover
// file it writes in the shared area, comes while the second plays with no cover of its own.
TEST_F(LogE2e, TwoCopiesSharingOneSaveAreaBothPlayThePathToTheEnd) {
    const fs::path shared = folder_ / "shared";
    ASSERT_TRUE(slot_map::WriteSlot(shared / "Tolvane"));
    Run first = Start("first", NewPlayersPath(), kNewPlayersPathTurns, shared);
    // The first try in level 1: the path's rooms up to its first entry there.
    const auto level1 = std::find(NewPlayersPathRooms().begin(), NewPlayersPathRooms().end(), 4);
    ASSERT_NE(level1, NewPlayersPathRooms().end());
    const std::vector<int> inLevel1(NewPlayersPathRooms().begin(), level1 + 1);
    auto firstInLevel1 = [&] { return RoomSequence(ReadFile(folder_ / "first" / "frames.txt")) == inLevel1; };
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (!firstInLevel1() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (!firstInLevel1()) {
        Finish(&first);
        FAIL() << "the first copy never reached level 1 alone:\n" << first.output;
    }
    Run second = Start("second", NewPlayersPath(), kNewPlayersPathTurns, shared);
    Finish(&first);
    Finish(&second);
    ExpectPlayedClean(first);
    ExpectPlayedClean(second);
}

}  // namespace
