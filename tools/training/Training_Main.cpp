// Writes the game's recorded paths for the shipped build's training run (tools/profile.sh). In the
// given folder, a folder a path: its input records (input.rec), its length in loop turns (turns)
// and the home it is played in, whose save area holds the player's settings (autosave on, as the
// end-to-end runs play them) and, for a path that continues one, a new game's slot. The paths: a
// new game through the story and the tutorial levels, and the first world's five levels from a
// new game's slot.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Slot_Map.h"
#include "World1_Recording.h"

namespace {

namespace fs = std::filesystem;
using path_recording::Press;

bool WritePath(const fs::path& folder, const std::vector<Press>& presses, int turns, bool continuesNewGamesSlot) {
    const fs::path saves = folder / "home" / "data" / "Tolvane";
    std::error_code ec;
    fs::create_directories(saves, ec);
    if (ec) return false;
    if (continuesNewGamesSlot && !slot_map::WriteSlot(saves)) return false;
    std::ofstream settings(saves / "config.dat");
    settings << "[File]\nautosave=\"1.000000\"\n";
    const std::string records = path_recording::Recording(presses, turns);
    std::ofstream input(folder / "input.rec", std::ios::binary);
    input.write(records.data(), std::streamsize(records.size()));
    std::ofstream length(folder / "turns");
    length << turns << "\n";
    return bool(settings.flush()) && bool(input.flush()) && bool(length.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvane-training <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    using namespace world1_recording;
    if (!WritePath(folder / "story", NewGameThroughTheStory(), kNewGameThroughTheStoryTurns, false) ||
        !WritePath(folder / "world1", FirstWorldPath(), kFirstWorldPathTurns, true)) {
        std::fprintf(stderr, "tolvane-training: could not write the recorded paths into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
