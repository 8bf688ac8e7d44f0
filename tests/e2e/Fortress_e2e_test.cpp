// The end of the game's main path played by the real program from a recorded input, from the slot
// the first world's run saves (levels 1 to 5 beaten, the way to the fortress open;
// World1_Cleared.sav): the title continues the saved game, the map player walks to the fortress
// and enters it, the castle entrance's walk goes through the door into the fortress, which is
// played to its keeper's orb; back on the map the castle is blown up and saved a ruin, the
// credits roll to their last line and their end, and a key goes back to the title. Two runs side
// by side must log the same frames and save the same slot.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Path_Recording.h"
#include "Recorded_Runs.h"
#include "Same_Frames.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// A sanitizer build plays the path at a few dozen frames a second.
constexpr auto kFortressRunTimeout = 900s;

// The path from the saved game, by loop turn (the finder, World1_Finder.cpp, found the fortress's
// stretches from the slot; the jump onto the fire bar's hub by hand). Enter lets the disclaimer go,
// skips the title's opening, opens its menu and chooses "Start Game"; Down and Enter take
// "Continue", and the map (turn 702) has the player on level 5's node. Left walks to the fortress's
// node and Space enters it: the castle entrance (turn 1110), whose walk ends behind the door in
// the fortress (1937). The player runs and jumps over its pits, onto the hub of the fire bar over
// the third and down beyond it, on past the lava, the crushers and the checkpoint into the arena
// and past its keeper, then turns back to stomp it eight times (the last at 3778); the orb it
// leaves is taken (4000), and the map again from turn 4280 blows the castle up and rolls the
// credits (4398). A key in the roll (7000) does nothing; the one after its last line has stood at
// the view's middle and the closing picture come (11100) goes back to the title.
constexpr int kRollEndsAt = 11100;
const std::vector<Press>& FortressPath() {
    static const std::vector<Press> presses = {
        // the title: its menu, "Start Game", "Continue"
        {100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter}, {640, 3, kDown}, {700, 3, kEnter},
        // the map: left to the fortress, into it
        {900, 3, kLeft}, {1050, 3, kSpace},
        // the fortress: over its first pits to the fire bar's hub
        {2000, 8, kRight}, {2008, 6, kRight}, {2000, 14, kRun}, {2008, 6, kSpace}, {2014, 8, kRight},
        {2022, 24, kRight}, {2014, 32, kRun}, {2046, 24, kRight}, {2046, 24, kRun}, {2070, 6, kLeft},
        {2076, 13, kRight}, {2076, 13, kSpace}, {2089, 8, kRight}, {2089, 32, kRun},
        // onto the hub and over the pit beside it
        {2121, 30, kLeft}, {2121, 30, kRun}, {2223, 90, kRight}, {2223, 90, kRun}, {2255, 28, kSpace},
        // on over the lava pits, the crushers and the thwimps, past the checkpoint to the arena
        {2345, 24, kRight}, {2345, 24, kRun}, {2369, 14, kLeft}, {2383, 24, kRight}, {2369, 38, kRun},
        {2407, 14, kLeft}, {2421, 24, kRight}, {2407, 38, kRun}, {2445, 24, kRight}, {2445, 24, kRun},
        {2469, 8, kRight}, {2477, 20, kRight}, {2469, 28, kRun}, {2477, 20, kSpace}, {2497, 8, kRight},
        {2505, 13, kRight}, {2505, 13, kSpace}, {2518, 8, kRight}, {2526, 6, kRight}, {2518, 14, kRun},
        {2526, 6, kSpace}, {2532, 8, kRight}, {2540, 24, kRight}, {2532, 32, kRun}, {2564, 8, kRight},
        {2572, 24, kRight}, {2564, 32, kRun}, {2596, 8, kRight}, {2604, 24, kRight}, {2596, 32, kRun},
        {2628, 8, kRight}, {2636, 20, kRight}, {2628, 28, kRun}, {2636, 20, kSpace}, {2656, 8, kRight},
        {2664, 24, kRight}, {2656, 32, kRun}, {2688, 8, kRight}, {2696, 24, kRight}, {2688, 32, kRun},
        {2720, 6, kLeft}, {2726, 6, kRight}, {2720, 12, kRun}, {2726, 6, kSpace}, {2732, 8, kRight},
        {2740, 24, kRight}, {2732, 32, kRun}, {2764, 6, kLeft}, {2770, 24, kRight}, {2764, 30, kRun},
        {2794, 8, kRight}, {2802, 20, kRight}, {2794, 28, kRun}, {2802, 20, kSpace}, {2822, 8, kRight},
        {2830, 6, kRight}, {2822, 14, kRun}, {2830, 6, kSpace}, {2836, 8, kRight}, {2844, 24, kRight},
        {2836, 32, kRun}, {2868, 14, kLeft}, {2882, 24, kRight}, {2868, 38, kRun}, {2906, 6, kLeft},
        {2912, 24, kRight}, {2936, 8, kRight}, {2944, 6, kRight}, {2936, 14, kRun}, {2944, 6, kSpace},
        {2950, 6, kLeft}, {2956, 6, kRight}, {2950, 12, kRun}, {2956, 6, kSpace}, {2962, 24, kRight},
        {2962, 24, kRun}, {2986, 24, kRight}, {2986, 24, kRun}, {3010, 6, kLeft}, {3016, 13, kRight},
        {3010, 19, kRun}, {3016, 13, kSpace}, {3029, 8, kRight}, {3037, 24, kRight}, {3029, 32, kRun},
        {3061, 8, kRight}, {3069, 24, kRight}, {3061, 32, kRun}, {3093, 8, kRight}, {3101, 24, kRight},
        {3093, 32, kRun}, {3125, 8, kRight}, {3133, 24, kRight}, {3125, 32, kRun}, {3157, 8, kRight},
        {3165, 24, kRight}, {3157, 32, kRun},
        // the keeper met and stomped eight times
        {3180, 14, kLeft}, {3194, 6, kLeft}, {3180, 20, kRun}, {3194, 6, kSpace}, {3200, 14, kLeft},
        {3214, 24, kLeft}, {3200, 38, kRun}, {3238, 14, kLeft}, {3238, 27, kRun}, {3252, 13, kSpace},
        {3265, 24, kLeft}, {3289, 8, kRight}, {3297, 26, kLeft}, {3289, 34, kRun}, {3297, 6, kSpace},
        {3323, 8, kRight}, {3323, 21, kRun}, {3331, 13, kSpace}, {3344, 24, kRun}, {3368, 8, kRight},
        {3376, 24, kRight}, {3368, 32, kRun}, {3376, 6, kSpace}, {3400, 6, kLeft}, {3430, 14, kLeft},
        {3444, 31, kLeft}, {3430, 45, kRun}, {3444, 13, kSpace}, {3475, 8, kRight}, {3475, 32, kRun},
        {3507, 8, kRight}, {3515, 36, kRight}, {3507, 44, kRun}, {3515, 20, kSpace}, {3551, 6, kLeft},
        {3581, 14, kLeft}, {3595, 31, kLeft}, {3581, 45, kRun}, {3595, 13, kSpace}, {3626, 8, kRight},
        {3626, 32, kRun}, {3658, 6, kLeft}, {3664, 37, kRight}, {3664, 20, kSpace}, {3701, 8, kRight},
        {3709, 6, kSpace}, {3715, 13, kRun}, {3715, 13, kSpace}, {3728, 24, kRight}, {3752, 26, kLeft},
        {3752, 26, kRun}, {3752, 6, kSpace},
        // its orb
        {4000, 40, kRight},
        // the credits: a key in the roll does nothing, one at its end leaves
        {7000, 3, kSpace}, {kRollEndsAt, 3, kSpace},
    };
    return presses;
}
constexpr int kFortressPathTurns = 11200;

constexpr int kStartUp = 0, kDisclaimer = 1, kTitle = 2, kMap = 46, kCastleEntrance = 77, kFortress = 40,
              kCredits = 79;
const std::vector<int> kFortressPathRooms = {kStartUp, kDisclaimer,     kTitle, kMap, kCastleEntrance,
                                             kFortress, kMap, kCredits, kTitle};

class FortressE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    TempFolder temp_{"tolvane_fortress"};
    const fs::path& folder_ = temp_.path;
};

TEST_F(FortressE2e, TheSavedGameBeatsTheFortressAndTheCreditsRollToTheTitleFrameForFrameAgain) {
    const recorded_runs::Runs runs = recorded_runs::RunTwice(folder_, Recording(FortressPath(), kFortressPathTurns),
                                                             kFortressPathTurns, kFortressRunTimeout,
                                                             TOLVANE_WORLD1_CLEARED_SLOT);
    const std::string &first = runs.first.frames, &second = runs.second.frames;
    ASSERT_FALSE(first.empty()) << runs.first.output;
    ASSERT_FALSE(second.empty()) << runs.second.output;
    for (const recorded_runs::Run* run : {&runs.first, &runs.second})
        for (const char* fault : frame_log::kPathFaults) EXPECT_EQ(run->output.find(fault), std::string::npos) << fault;

    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), kFortressPathTurns) << runs.first.output;
    EXPECT_EQ(frame_log::RoomSequence(first), kFortressPathRooms) << runs.first.output;
    EXPECT_TRUE(frame_log::SameFrames(first, second, folder_));
    EXPECT_TRUE(frame_log::KeepsChanging(first));
    // The roll ran on through the key pressed in it and ended on the key after its end.
    long long lastCreditsTurn = -1, turn = 0;
    std::istringstream log(first);
    for (std::string line; std::getline(log, line);) {
        int room = -1;
        if (std::sscanf(line.c_str(), "%lld %d", &turn, &room) == 2 && room == kCredits) lastCreditsTurn = turn;
    }
    EXPECT_EQ(lastCreditsTurn, kRollEndsAt - 1);

    const fs::path slot = fs::path("data") / "Tolvane" / "ZPLSave1.sav";
    EXPECT_EQ(frame_log::ReadFile(folder_ / "first" / slot), frame_log::ReadFile(folder_ / "second" / slot));
    // The slot the credits left: the castle a ruin (the only node stored 2; the slot the path
    // began with has none), so a game continued from it rolls them no more.
    const auto ruins = [](const fs::path& file) {
        const std::vector<std::string> lines = slot_map::ReadSlotLines(file);
        slot_map::SlotMap world;
        if (lines.size() != 8 || !slot_map::ReadSlotMap(lines[0], &world)) return -1;
        int stored2 = 0;
        for (const auto& entry : world.numbered) stored2 += entry.second == 2;
        return stored2;
    };
    EXPECT_EQ(ruins(TOLVANE_WORLD1_CLEARED_SLOT), 0);
    EXPECT_EQ(ruins(folder_ / "first" / slot), 1) << runs.first.output;
}

}  // namespace
