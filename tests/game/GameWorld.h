// The game's own world for tests: a data file the build wrote from game/assets, booted headless
// through the real loader and start-up (global scripts included) by the test world. Objects are
// found by their names in the loaded game. The game's native libraries lie beside its data file,
// where the program finds them: the world's copy of the file gets them beside it too.
//
// GameWorld boots the tests' data file: the game with the tests' overlay (tests/game/assets: the
// test objects, whose code the test programs link, and an empty first room, so a test creates
// what it needs). ShippedGameWorld boots the file the game ships, as the program runs it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TestWorld.h"

class GameWorld : public TestWorld {
public:
    explicit GameWorld(const std::string& dataFile = TOLVANE_TEST_GAME_DATA_FILE) : TestWorld({}) {
        UseGameFile(dataFile);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::path(FilePath()).parent_path();
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(dataFile).parent_path(), ec))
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

// The game as it ships: build/game/data.win, its first room and all.
class ShippedGameWorld : public GameWorld {
public:
    ShippedGameWorld() : GameWorld(TOLVANE_GAME_DATA_FILE) {}
};
