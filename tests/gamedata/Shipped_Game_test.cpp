// The game ships without the tests' assets: no name the tests' overlay adds (test objects,
// sprites, paths, ...) is in the game's data file or in the program, read as bytes. The tests'
// data file holds every one, so the search sees names as the files store them.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTable.h"

namespace {

std::string ReadBytes(const char* path) {
    std::error_code ec;
    std::string bytes(size_t(std::filesystem::file_size(path, ec)), '\0');
    std::ifstream in(path, std::ios::binary);
    if (ec || !in.read(bytes.data(), std::streamsize(bytes.size()))) return {};
    return bytes;
}

bool Holds(const std::string& bytes, const std::string& name) {
    return memmem(bytes.data(), bytes.size(), name.data(), name.size()) != nullptr;
}

// The names of the overlay's rows that the game's table does not have, of every kind but the
// placed instances: a file holds those by index, their names are the table's alone.
std::vector<std::string> OverlayOnlyNames() {
    gamedata::Table game, tests;
    std::string error;
    EXPECT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &game, &error)) << error;
    EXPECT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, TOLVANE_TEST_ASSET_DIR, &tests, &error)) << error;
    std::vector<std::string> names;
    for (const char* kind : gamedata::kKinds)
        for (const gamedata::Row& r : tests.rows(kind))
            if (std::string(kind) != "instances" && game.find(kind, r.name) < 0) names.push_back(r.name);
    return names;
}

}  // namespace

TEST(ShippedGame, HoldsNoneOfTheTestsAssets) {
    const std::vector<std::string> names = OverlayOnlyNames();
    ASSERT_FALSE(names.empty());
    const std::string shipped = ReadBytes(TOLVANE_GAME_DATA_FILE), program = ReadBytes(TOLVANE_PROGRAM);
    const std::string tests = ReadBytes(TOLVANE_TEST_GAME_DATA_FILE);
    ASSERT_FALSE(shipped.empty());
    ASSERT_FALSE(program.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(Holds(tests, name)) << name << " is not in the tests' data file";
        EXPECT_FALSE(Holds(shipped, name)) << name << " is in the game's data file";
        EXPECT_FALSE(Holds(program, name)) << name << " is in the program";
    }
}
