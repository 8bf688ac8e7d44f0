// A save slot whose values the game cannot use, continued by the real program: the title's
// "Continue" loads it, the first world map comes up and the player enters level 1 from it. The
// slot is written as the game writes one (eight map texts, one a line) into the save area.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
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

constexpr auto kRunTimeout = 300s;

using slot_map::Cell;
using slot_map::Entry;
using slot_map::World;

using frame_log::ReadFile;
using frame_log::RoomSequence;

constexpr int kTurns = 1000;

struct Case {
    const char* name;
    std::vector<Entry> world;  // the world map's line
    Cell starCoin;              // level 0's record in the first star-coin map
    bool named;                 // a value the game cannot use, named in the log
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"NewGame", World({}), 0.0, false},
    {"MountFive", World({{"mount", 5.0}}), 0.0, true},
    {"PowerupText", World({{"powerup", "big"}}), 0.0, true},
    {"ReserveText", World({{"reserve", "mushroom"}}), 0.0, true},
    {"CoinsText", World({{"coins", "many"}}), 0.0, true},
    {"PlayerxText", World({{"playerx", "left"}, {"playery", 160.0}}), 0.0, true},
    {"PlayerxHuge", World({{"playerx", 1e308}, {"playery", 160.0}}), 0.0, true},
    {"StarCoinText", World({}), std::string("taken"), true},
    {"KeysMissing", World({}, {"reserve", "mount", "powerup", "coins"}), 0.0, false},
};

class SaveSlotE2e : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_FALSE(home_.empty()); }
    void WriteSlot(const Case& c) { ASSERT_TRUE(slot_map::WriteSlot(home_ / "data" / "Tolvane", c.world, c.starCoin)); }
    TempFolder folder_{"tolvane_slot"};
    const fs::path& home_ = folder_.path;
};

// Each slot continues into the first world map and from there into level 1, with no error; a
// value the game cannot use is named in the log.
TEST_P(SaveSlotE2e, ContinueGoesOnToTheMapAndIntoTheLevel) {
    const Case& c = GetParam();
    WriteSlot(c);
    const fs::path recording = home_ / "continue.rec";
    {
        std::ofstream f(recording, std::ios::binary);
        const std::string records = Recording(ContinueAndEnter(), kTurns);
        f.write(records.data(), std::streamsize(records.size()));
    }
    const fs::path log = home_ / "frames.txt";
    const pid_t pid = program_child::Start(
        home_, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", recording.string()},
        {"TOLVANE_FRAMES=" + std::to_string(kTurns), "TOLVANE_FRAME_LOG=" + log.string(), program_child::kNoPixels});
    const bool ended = program_child::Finish(pid, kRunTimeout);
    const std::string output = ReadFile(home_ / "output.txt");
    EXPECT_TRUE(ended) << output;
    // start-up, disclaimer, title, the map and level 1
    EXPECT_EQ(RoomSequence(ReadFile(log)), (std::vector<int>{0, 1, 2, 46, 4})) << output;
    EXPECT_EQ(output.find("ERROR in"), std::string::npos) << output;
    EXPECT_EQ(output.find("nothing loaded"), std::string::npos) << output;
    EXPECT_EQ(output.find("Save slot value not usable") != std::string::npos, c.named) << output;
}

INSTANTIATE_TEST_SUITE_P(Slots, SaveSlotE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
