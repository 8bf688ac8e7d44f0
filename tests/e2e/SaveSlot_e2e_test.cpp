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
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

constexpr auto kRunTimeout = 300s;

// A map's text as the game writes it: upper-case hex of a little-endian stream of the format,
// the count and each key and value as a kind (0 a number, 1 a text) and its payload.
using Cell = std::variant<double, std::string>;
struct Entry {
    Cell key, value;
};
std::string MapText(const std::vector<Entry>& entries) {
    std::string bytes;
    auto int32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto cell = [&](const Cell& c) {
        if (const double* d = std::get_if<double>(&c)) {
            int32(0);
            bytes.append(reinterpret_cast<const char*>(d), 8);
        } else {
            const std::string& s = std::get<std::string>(c);
            int32(1);
            int32(int32_t(s.size()));
            bytes += s;
        }
    };
    int32(403);
    int32(int32_t(entries.size()));
    for (const Entry& e : entries) cell(e.key), cell(e.value);
    std::string hex;
    char pair[3];
    for (unsigned char b : bytes) std::snprintf(pair, sizeof pair, "%02X", b), hex += pair;
    return hex;
}

using frame_log::ReadFile;
using frame_log::RoomSequence;

// Start-up to the map by "Continue": Enter lets the disclaimer go, skips the title's opening,
// opens its menu and chooses "Start Game"; Down moves to "Continue" and Enter takes it. On the
// map, Space enters the level under the player.
const std::vector<Press>& ContinueAndEnter() {
    static const std::vector<Press> presses = {
        {100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter},
        {620, 3, kDown},  {660, 3, kEnter}, {820, 3, kSpace},
    };
    return presses;
}
constexpr int kTurns = 1000;

// The world map's line of a new game's slot, with some values changed or added and some keys
// left out.
std::vector<Entry> World(const std::vector<Entry>& changed, const std::vector<std::string>& leftOut = {}) {
    std::vector<Entry> world;
    for (const char* key : {"switch_y", "switch_g", "switch_r", "switch_b", "score", "coins", "reserve", "mount",
                            "mountcolour", "bonus", "starcoins", "fendrorescued", "mushrooms", "flowers",
                            "superstars", "papers", "enemykills", "totalhits", "totalcoins", "totalretries"})
        world.push_back({std::string(key), 0.0});
    world.push_back({std::string("lives"), 5.0});
    world.push_back({std::string("powerup"), 1.0});
    world.push_back({std::string("pcredits"), 3.0});
    for (const Entry& e : changed) {
        bool replaced = false;
        for (Entry& w : world)
            if (w.key == e.key) w.value = e.value, replaced = true;
        if (!replaced) world.push_back(e);
    }
    for (const std::string& key : leftOut) std::erase_if(world, [&](const Entry& e) { return e.key == Cell(key); });
    return world;
}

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
    // The slot in the save area: the world map's line, six star-coin maps of fourteen levels
    // each and an empty map of beaten panels.
    void WriteSlot(const Case& c) {
        const fs::path area = home_ / "data" / "Tolvane";
        fs::create_directories(area);
        std::ofstream slot(area / "ZPLSave1.sav", std::ios::binary);
        slot << MapText(c.world) << "\n";
        for (int k = 0; k < 6; ++k) {
            std::vector<Entry> coins;
            for (int level = 0; level < 14; ++level)
                coins.push_back({double(level), k == 0 && level == 0 ? c.starCoin : Cell(0.0)});
            slot << MapText(coins) << "\n";
        }
        slot << MapText({}) << "\n";
    }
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
