// Writes the game's recorded paths for the shipped build's training run (tools/profile.sh). In the
// given folder, a folder a path: its input records (input.rec), its length in loop turns (turns)
// and the home it is played in, whose save area holds the player's settings (autosave on, as the
// end-to-end runs play them) and the slot the path continues, if any. The paths: a new game
// through the story and the tutorial levels; the first world's five levels from a new game's
// slot; and each of the first map's demo levels from the saved game with their nodes open, the
// map player on the level's node.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Demo_Recordings.h"
#include "Slot_Map.h"
#include "World1_Recording.h"

namespace {

namespace fs = std::filesystem;
using path_recording::Press;
// Writes the slot a path continues into a save area; false when it could not.
using SlotWriter = std::function<bool(const fs::path& saves)>;

bool WritePath(const fs::path& folder, const std::vector<Press>& presses, int turns, const SlotWriter& slot = {}) {
    const fs::path saves = folder / "home" / "data" / "Tolvane";
    std::error_code ec;
    fs::create_directories(saves, ec);
    if (ec || (slot && !slot(saves)) || !slot_map::WriteAutosaveSettings(saves)) return false;
    const std::string records = path_recording::Recording(presses, turns);
    std::ofstream input(folder / "input.rec", std::ios::binary);
    input.write(records.data(), std::streamsize(records.size()));
    std::ofstream length(folder / "turns");
    length << turns << "\n";
    return bool(input.flush()) && bool(length.flush());
}

bool WriteAll(const fs::path& folder) {
    using namespace world1_recording;
    using namespace demo_recordings;
    if (!WritePath(folder / "story", NewGameThroughTheStory(), kNewGameThroughTheStoryTurns) ||
        !WritePath(folder / "world1", FirstWorldPath(), kFirstWorldPathTurns,
                   [](const fs::path& saves) { return slot_map::WriteSlot(saves); }))
        return false;
    const std::vector<std::string> savedGame = slot_map::ReadSlotLines(TOLVANE_DEMO_SLOT);
    if (savedGame.empty()) return false;
    const std::vector<const DemoRecording*> demos = {&TopazTerrains(),      &RubyRecesses(),     &AmethystAbyss(),
                                                     &SapphireSnowscapes(), &TurquoiseTropics(), &DiamondDepot()};
    for (size_t k = 0; k < demos.size(); ++k) {
        // The saved game with the demo nodes open, the map player on the level's node.
        const std::vector<std::string> slot = OnTheNode(savedGame, *demos[k]);
        const auto onTheNode = [&slot](const fs::path& saves) {
            return !slot[0].empty() && slot_map::WriteSlotLines(saves / "ZPLSave1.sav", slot);
        };
        if (!WritePath(folder / ("demo" + std::to_string(k + 1)), demos[k]->presses, demos[k]->turns, onTheNode))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvane-training <folder>\n");
        return 2;
    }
    if (!WriteAll(argv[1])) {
        std::fprintf(stderr, "tolvane-training: could not write the recorded paths into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
