// The first map's demo levels played by the real program from a recorded input, one test a way
// through a level: a saved game with the demo nodes open is continued with the map player on the
// level's node, the level is played to its goal (or Ruby Recesses' to its second secret exit) and
// the map saves its clear, with the way the clear opens. The saved game is the slot the first
// world's run saves at its end (World1_e2e_test.cpp), in which Topaz Terrains' node shows from the
// start, with the other five demo nodes' entries added open (tools/recordings/demo_nodes_open.sav);
// each test puts the map player on its node. Two runs side by side, on the recording device, must
// log the same frames and save the same slot.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Demo_Recordings.h"
#include "Frame_Log.h"
#include "Recorded_Runs.h"
#include "Same_Frames.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace demo_recordings;

// A sanitizer build plays a level at a few dozen frames a second.
constexpr auto kDemoRunTimeout = 600s;

// A level, its recording and what its clear saves: its node's placed id (beaten) and the pieces of
// the way it opens with the stop points of the node that way reaches, by their placed ids (the map
// layouts' cells); none for a level that opens no way.
// What the clear leaves in the slot's lives and score (the saved game has 4 and 7830): the lives
// lost and won on the way, and the goal's batch, the enemies in view turned into pop-ups paying
// 100, 400, 1000 and 4000 points, then 1, 3 and 5 lives each (the controller hands those out one
// every 30 steps, so the map may save before the last are in).
struct DemoCase {
    const char* name;
    const DemoRecording& (*recording)();
    double node;
    std::vector<double> opened;
    double lives, score;
};
void PrintTo(const DemoCase& c, std::ostream* out) { *out << c.name; }

const DemoCase kDemoCases[] = {
    // the way left to Ruby Recesses; one enemy in view at the goal
    {"TopazTerrains", TopazTerrains, 100226, {134510, 134511, 134512, 134513, 134514, 134545, 134552, 134561, 134571}, 4,
     9010},
    // the way on left to Amethyst Abyss; one in view
    {"RubyRecesses", RubyRecesses, 100227, {134506, 134507, 134508, 134544, 134545, 134551, 134552, 134561, 134571}, 4,
     7930},
    // the way down to Turquoise Tropics
    {"RubyRecessesSecondSecretExit", RubyRecessesSecondSecretExit, 100227,
     {134518, 134545, 134547, 134552, 134561, 134571}, 4, 8020},
    // the way up to Diamond Depot; eleven in view at the goal (the ghost stream's six pieces, the big
    // ghost, the fishing ghost, the thwimp and two slabs): 5500 points and 29 lives, 23 of them in
    // when the map saves. That is the game's own rule, not a fault: the clear turns every enemy in
    // view into a pop-up, a pop-up pays by how many are alive with it, and each past the sixth
    // pays five lives, so a crowded goal pays many
    {"AmethystAbyss", AmethystAbyss, 100228, {134503, 134541, 134544, 134551}, 27, 13330},
    // five in view: 5500 points and a life
    {"SapphireSnowscapes", SapphireSnowscapes, 100229, {}, 8, 16580},
    {"TurquoiseTropics", TurquoiseTropics, 100230, {}, 4, 8330},
    {"DiamondDepot", DiamondDepot, 100231, {}, 4, 9360},
};

// The keys a slot line holds under number keys with the number 1: the pieces and nodes shown
// open, or the panels beaten.
std::set<double> SavedOnes(const std::string& line) {
    slot_map::SlotMap map;
    std::set<double> ones;
    if (!slot_map::ReadSlotMap(line, &map)) return ones;
    for (const auto& [key, number] : map.numbered)
        if (number == 1) ones.insert(key);
    return ones;
}

// What a slot line saved as 1 that the saved game did not; empty, and a failure, when it lost
// one of those.
std::set<double> Added(const std::string& before, const std::string& after) {
    const std::set<double> was = SavedOnes(before), is = SavedOnes(after);
    std::set<double> added;
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::inserter(added, added.end()));
    for (const double key : was) EXPECT_TRUE(is.count(key)) << "the slot lost " << key;
    return added;
}

class DemoE2e : public ::testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        start_ = slot_map::ReadSlotLines(TOLVANE_DEMO_SLOT);
        ASSERT_EQ(start_.size(), size_t(8));
    }

    TempFolder temp_{"tolvane_demo"};
    const fs::path& folder_ = temp_.path;
    std::vector<std::string> start_;  // the saved game's lines
};

TEST_P(DemoE2e, FromASavedGameTheLevelIsPlayedToItsGoalAndTheMapSavesItsClearFrameForFrameAgain) {
    const DemoCase& c = GetParam();
    const DemoRecording& level = c.recording();
    const std::vector<std::string> slot = OnTheNode(start_, level);
    ASSERT_FALSE(slot[0].empty()) << "the saved game holds no map player's place";

    const fs::path start = folder_ / "start.sav";
    slot_map::WriteSlotLines(start, slot);
    // Autosave on: the map writes the slot after the clear.
    const recorded_runs::Runs runs =
        recorded_runs::RunTwice(folder_, Recording(level.presses, level.turns), level.turns, kDemoRunTimeout, start);
    const std::string &first = runs.first.frames, &second = runs.second.frames;
    const std::string &firstOutput = runs.first.output, &secondOutput = runs.second.output;
    ASSERT_FALSE(first.empty()) << firstOutput;
    ASSERT_FALSE(second.empty()) << secondOutput;
    for (const std::string* output : {&firstOutput, &secondOutput}) {
        EXPECT_EQ(output->find("nothing loaded"), std::string::npos) << *output;
        for (const char* fault : frame_log::kPathFaults) EXPECT_EQ(output->find(fault), std::string::npos) << fault;
    }

    // start-up, the disclaimer, the title, the map, the level's rooms and the map again
    std::vector<int> rooms = {0, 1, 2, 46};
    rooms.insert(rooms.end(), level.rooms.begin(), level.rooms.end());
    rooms.push_back(46);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), level.turns) << firstOutput;
    EXPECT_EQ(frame_log::RoomSequence(first), rooms) << firstOutput;
    EXPECT_TRUE(frame_log::SameFrames(first, second, folder_));
    EXPECT_TRUE(frame_log::KeepsChanging(first));

    const fs::path saved = fs::path("data") / "Tolvane" / "ZPLSave1.sav";
    EXPECT_EQ(frame_log::ReadFile(folder_ / "first" / saved), frame_log::ReadFile(folder_ / "second" / saved));
    const std::vector<std::string> lines = slot_map::ReadSlotLines(folder_ / "first" / saved);
    ASSERT_EQ(lines.size(), size_t(8)) << firstOutput;
    // The level beaten beside the first world's levels, and its way open beside what was.
    EXPECT_EQ(Added(start_[7], lines[7]), std::set<double>{c.node}) << lines[7];
    EXPECT_EQ(Added(start_[0], lines[0]), std::set<double>(c.opened.begin(), c.opened.end())) << lines[0];
    slot_map::SlotMap map;
    ASSERT_TRUE(slot_map::ReadSlotMap(lines[0], &map));
    const auto named = [&map](const std::string& key) {
        for (const auto& [name, number] : map.named)
            if (name == key) return number;
        return -1.0;
    };
    EXPECT_EQ(named("lives"), c.lives);
    EXPECT_EQ(named("score"), c.score);
}

INSTANTIATE_TEST_SUITE_P(Levels, DemoE2e, ::testing::ValuesIn(kDemoCases),
                         [](const ::testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });

}  // namespace
