// The shipped build's training paths as their program (tolvane-training) writes them: each path's
// records, length and save area as the end-to-end runs of the same path have them, and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Demo_Recordings.h"
#include "Frame_Log.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"
#include "World1_Recording.h"

namespace {

namespace fs = std::filesystem;
using path_recording::Press;

int RunTraining(const std::string& arguments) {
    const int status = std::system((std::string(TOLVANE_TRAINING_PROGRAM) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A path's folder holds the records of its presses for its turns and says how many.
void ExpectPath(const fs::path& folder, const std::vector<Press>& presses, int turns) {
    SCOPED_TRACE(folder.filename().string());
    EXPECT_EQ(frame_log::ReadFile(folder / "input.rec"), path_recording::Recording(presses, turns));
    EXPECT_EQ(frame_log::ReadFile(folder / "turns"), std::to_string(turns) + "\n");
    EXPECT_NE(frame_log::ReadFile(folder / "home" / "data" / "Tolvane" / "config.dat").find("autosave=\"1.000000\""),
              std::string::npos);
}

double Named(const std::string& line, const std::string& key) {
    slot_map::SlotMap map;
    EXPECT_TRUE(slot_map::ReadSlotMap(line, &map));
    for (const auto& [name, number] : map.named)
        if (name == key) return number;
    ADD_FAILURE() << "no " << key;
    return 0;
}

TEST(TrainingE2e, EachPathIsWrittenWithTheSaveItContinues) {
    TempFolder temp{"tolvane_training"};
    ASSERT_FALSE(temp.path.empty());
    ASSERT_EQ(RunTraining(temp.path.string()), 0);
    using namespace world1_recording;
    using namespace demo_recordings;
    const fs::path saves = fs::path("home") / "data" / "Tolvane";

    ExpectPath(temp.path / "story", NewGameThroughTheStory(), kNewGameThroughTheStoryTurns);
    EXPECT_FALSE(fs::exists(temp.path / "story" / saves / "ZPLSave1.sav")) << "a new game starts from no slot";

    ExpectPath(temp.path / "world1", FirstWorldPath(), kFirstWorldPathTurns);
    const fs::path newGame = temp.path / "new_game";
    ASSERT_TRUE(slot_map::WriteSlot(newGame));
    EXPECT_EQ(frame_log::ReadFile(temp.path / "world1" / saves / "ZPLSave1.sav"),
              frame_log::ReadFile(newGame / "ZPLSave1.sav"));

    // The first and the last demo level: the saved game with the map player on the level's node.
    const std::vector<std::string> savedGame = slot_map::ReadSlotLines(TOLVANE_DEMO_SLOT);
    ASSERT_EQ(savedGame.size(), size_t(8));
    for (const auto& [folder, level] : {std::pair{"demo1", &TopazTerrains()}, std::pair{"demo6", &DiamondDepot()}}) {
        ExpectPath(temp.path / folder, level->presses, level->turns);
        const std::vector<std::string> slot = slot_map::ReadSlotLines(temp.path / folder / saves / "ZPLSave1.sav");
        ASSERT_EQ(slot.size(), savedGame.size()) << folder;
        EXPECT_EQ(Named(slot[0], "playerx"), level->nodeX) << folder;
        EXPECT_EQ(Named(slot[0], "playery"), level->nodeY) << folder;
        EXPECT_TRUE(std::equal(slot.begin() + 1, slot.end(), savedGame.begin() + 1)) << folder;
    }
}

TEST(TrainingE2e, WithoutAFolderOrWhereNoneCanBeMadeItFails) {
    EXPECT_EQ(RunTraining(""), 2);
    TempFolder temp{"tolvane_training"};
    ASSERT_FALSE(temp.path.empty());
    std::ofstream(temp.path / "taken") << "a file";
    EXPECT_EQ(RunTraining((temp.path / "taken").string()), 1);
}

}  // namespace
