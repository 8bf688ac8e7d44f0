// The end of the game's main path played by the real program from a recorded input, from the slot
// the first world's run saves (levels 1 to 5 beaten, the way to the fortress open;
// World1_Cleared.sav): the title continues the saved game, the map player walks to the fortress
// and enters it, the castle entrance's walk goes through the door into the fortress, which is
// played to its keeper's orb; back on the map the castle is blown up and saved a ruin, the
// credits roll to their last line and their end, and a key goes back to the title. Two runs side
// by side must log the same frames and save the same slot.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Path_Recording.h"
#include "Recorded_Runs.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// A sanitizer build plays the path at a few dozen frames a second.
constexpr auto kFortressRunTimeout = 900s;

// The path from the saved game, by loop turn. Enter lets the disclaimer go, skips the title's
// opening, opens its menu and chooses "Start Game"; Down and Enter take "Continue", and the map
// (turn 702) has the player on level 5's node. Left walks to the fortress's node and Space enters
// it: the castle entrance (turn 1110), whose walk ends behind the door in the fortress (1937).
const std::vector<Press>& FortressPath() {
    static const std::vector<Press> presses = {
        {100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter},  // to the game's menu
        {640, 3, kDown},  {700, 3, kEnter},                                      // "Continue"
        {900, 3, kLeft},  {1050, 3, kSpace},                                     // into the fortress
    };
    return presses;
}
constexpr int kFortressPathTurns = 2000;

constexpr int kStartUp = 0, kDisclaimer = 1, kTitle = 2, kMap = 46, kCastleEntrance = 77, kFortress = 40,
              kCredits = 79;
const std::vector<int> kFortressPathRooms = {kStartUp, kDisclaimer, kTitle, kMap, kCastleEntrance, kFortress};

// The castle's node on the map (its placed id), stored 2 once blown up.
constexpr double kCastleNode = 100223;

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
    EXPECT_TRUE(first == second) << "the replay logged other frames";

    const fs::path slot = fs::path("data") / "Tolvane" / "ZPLSave1.sav";
    EXPECT_EQ(frame_log::ReadFile(folder_ / "first" / slot), frame_log::ReadFile(folder_ / "second" / slot));
    // The slot the credits left: the castle a ruin, so a game continued from it rolls them no more.
    const std::vector<std::string> lines = slot_map::ReadSlotLines(folder_ / "first" / slot);
    ASSERT_EQ(lines.size(), size_t(8)) << runs.first.output;
    slot_map::SlotMap world;
    ASSERT_TRUE(slot_map::ReadSlotMap(lines[0], &world));
    double castle = 0;
    for (const auto& [key, number] : world.numbered)
        if (key == kCastleNode) castle = number;
    EXPECT_EQ(castle, 2) << "the castle is not saved as a ruin";
}

}  // namespace
