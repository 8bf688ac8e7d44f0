// The game's own world for tests: the data file the build wrote from game/assets, booted headless
// through the real loader and start-up (global scripts included) by the test world. Objects are
// found by their names in the loaded game. The game's native libraries lie beside its data file,
// where the program finds them: the world's copy of the file gets them beside it too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TestWorld.h"

class GameWorld : public TestWorld {
public:
    GameWorld() : TestWorld({}) {
        UseGameFile(TOLVANE_GAME_DATA_FILE);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::path(FilePath()).parent_path();
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TOLVANE_GAME_DATA_FILE).parent_path(), ec))
            if (e.path().extension() == ".so" && fs::copy_file(e.path(), folder / e.path().filename(), ec))
                m_libraries.push_back(folder / e.path().filename());
    }
    ~GameWorld() {
        std::error_code ec;
        for (const std::filesystem::path& p : m_libraries) std::filesystem::remove(p, ec);
    }
    // Before Boot: the game without its libraries, as a player's copy that lacks them.
    void RemoveLibraries() {
        std::error_code ec;
        for (const std::filesystem::path& p : m_libraries) std::filesystem::remove(p, ec);
        m_libraries.clear();
    }

private:
    std::vector<std::filesystem::path> m_libraries;
};
