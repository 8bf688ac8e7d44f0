// The first world played through by the real program from a recorded input: a new game's slot
// continued, level 1 lost once and cleared, then over the first world map level by level to the last level's goal,
// each clear opening the map's next way and the map saving it. The program runs headless and
// unthrottled and logs each loop turn's room and frame hash (TOLVANE_FRAME_LOG); two runs of the
// recording, side by side, must log the same frames and save the same slot. Nobody reads their
// pixels: both draw on the recording device (a software rasteriser would take most of each of the
// path's 16,000 turns), so the logs match turn by turn in their rooms and in that device's hash.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Recorded_Runs.h"
#include "Same_Frames.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"
#include "World1_Recording.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace world1_recording;

// A sanitizer build plays the path at a few dozen frames a second.
constexpr auto kWorldRunTimeout = 900s;

// The map's ways each clear opens, by their pieces' placed ids (the map layouts' cells): level 1's
// left to level 2, level 2's up to level 3, level 3's left to level 4, level 4's on left to level 5
// and level 5's on left to the fortress.
struct OpenedWay {
    const char* after;
    double firstPiece, lastPiece;
};
constexpr OpenedWay kOpenedWays[] = {
    {"level 1", 101414, 101416}, {"level 2", 101410, 101412}, {"level 3", 101406, 101408},
    {"level 4", 101402, 101404}, {"level 5", 124218, 124220}};

class World1E2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    TempFolder temp_{"tolvane_world1"};
    const fs::path& folder_ = temp_.path;
};

TEST_F(World1E2e, ANewPlayerClearsTheFirstWorldsLevelsAndTheMapSavesEachClearFrameForFrameAgain) {
    // From a new game's slot, continued at the title; autosave on: the map writes the slot after
    // each clear.
    ASSERT_TRUE(slot_map::WriteSlot(folder_ / "new_game"));
    const recorded_runs::Runs runs =
        recorded_runs::RunTwice(folder_, Recording(FirstWorldPath(), kFirstWorldPathTurns), kFirstWorldPathTurns,
                                kWorldRunTimeout, folder_ / "new_game" / "ZPLSave1.sav");
    const std::string &first = runs.first.frames, &second = runs.second.frames;
    const std::string &firstOutput = runs.first.output, &secondOutput = runs.second.output;
    ASSERT_FALSE(first.empty()) << firstOutput;
    ASSERT_FALSE(second.empty()) << secondOutput;
    EXPECT_EQ(firstOutput.find("Failed to open file"), std::string::npos) << firstOutput;
    for (const std::string* output : {&firstOutput, &secondOutput})
        for (const char* fault : frame_log::kPathFaults) EXPECT_EQ(output->find(fault), std::string::npos) << fault;

    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), kFirstWorldPathTurns) << firstOutput;
    EXPECT_EQ(frame_log::RoomSequence(first), FirstWorldPathRooms()) << firstOutput;
    EXPECT_TRUE(frame_log::SameFrames(first, second, folder_));
    EXPECT_TRUE(frame_log::KeepsChanging(first));

    // The slot: every level beaten once, and every way their clears opened saved open; the replay
    // saved it alike.
    const fs::path slot = fs::path("data") / "Tolvane" / "ZPLSave1.sav";
    EXPECT_EQ(frame_log::ReadFile(folder_ / "first" / slot), frame_log::ReadFile(folder_ / "second" / slot));
    const std::vector<std::string> lines = slot_map::ReadSlotLines(folder_ / "first" / slot);
    ASSERT_EQ(lines.size(), size_t(8)) << firstOutput;
    slot_map::SlotMap world, beaten;
    ASSERT_TRUE(slot_map::ReadSlotMap(lines[0], &world));
    ASSERT_TRUE(slot_map::ReadSlotMap(lines[7], &beaten));
    for (const OpenedWay& way : kOpenedWays)
        for (double piece = way.firstPiece; piece <= way.lastPiece; ++piece) {
            bool open = false;
            for (const auto& [key, number] : world.numbered) open = open || (key == piece && number == 1);
            EXPECT_TRUE(open) << "the way after " << way.after << ": piece " << piece << " is not saved open";
        }
    // Level 4 was left by its normal goal: the secret exit's way up to Secret 1 stays shut.
    for (const double piece : {124214.0, 124215.0, 124216.0})
        for (const auto& [key, number] : world.numbered) EXPECT_FALSE(key == piece && number == 1) << "piece " << piece;
    ASSERT_EQ(beaten.numbered.size(), std::size(kOpenedWays)) << lines[7];
    for (const auto& [level, times] : beaten.numbered) EXPECT_EQ(times, 1) << "level key " << level;
}

}  // namespace
