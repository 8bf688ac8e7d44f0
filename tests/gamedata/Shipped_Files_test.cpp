// The files the game opens by name beside its data file are there after the build: every music
// and ambience stream its code names (as Ogg Vorbis, long enough for its loop), the room models
// the title loads (each model's material in its material file) and the release notes the title's
// page shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "GameTable.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The literals of the game's code that match `pattern` (its first group).
std::set<std::string> NamedInTheCode(const std::regex& pattern) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(TOLVANE_GAME_SOURCE_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        const std::string text = Read(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) names.insert((*it)[1]);
    }
    return names;
}

const fs::path kGameFolder = fs::path(TOLVANE_GAME_DATA_FILE).parent_path();

TEST(ShippedGame, EveryStreamTheGameOpensIsBesideIt) {
    const std::set<std::string> streams = NamedInTheCode(std::regex(R"rx("([A-Za-z0-9_]+\.ogg)")rx"));
    EXPECT_TRUE(streams.count("s_sky2.ogg") && streams.count("a_forest.ogg")) << "the code's track names were not found";
    for (const std::string& name : streams) {
        const fs::path music = kGameFolder / "Music" / name, ambience = kGameFolder / "Ambience" / name;
        const std::string bytes = Read(fs::exists(music) ? music : ambience);
        EXPECT_EQ(bytes.substr(0, 4), "OggS") << name << " is in neither Music/ nor Ambience/, or is no Ogg file";
    }
}

// A track the game gives loop points must run past its loop start: the engine holds the loop
// inside the track, so a shorter one would loop a single frame over and over.
TEST(ShippedGame, EveryTrackRunsPastItsLoopStart) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    const std::string code = Read(fs::path(TOLVANE_GAME_SOURCE_DIR) / "scripts" / "controller" / "Music.cpp");
    const std::regex track(R"rx(\{&v::\w+, "([\w.]+)", (\d+), (\d+))rx");  // a track with its loop points
    int looped = 0;
    for (std::sregex_iterator it(code.begin(), code.end(), track), end; it != end; ++it) {
        const std::string file = (*it)[1];
        const double loopStart = std::stod((*it)[2]) / 44100.0;
        bool found = false;
        for (const gamedata::Row& r : table.rows("sounds"))
            if (r.get("music") == file) {
                found = true;
                EXPECT_GT(std::stod(r.get("length", "0")), loopStart + 1) << file;
                // A generated tune repeats the loop the code plays: its row gives the same start.
                if (r.has("tune") && (*it)[2] != "0") {
                    const std::string loop = r.get("loop");
                    EXPECT_EQ(loop.substr(0, loop.find(',')), std::string((*it)[2])) << file;
                    // An end inside the track is the table's end; one past it is held at the track's.
                    if (std::stod((*it)[3]) / 44100.0 < std::stod(r.get("length", "0")))
                        EXPECT_EQ(loop.substr(loop.find(',') + 1), std::string((*it)[3])) << file;
                }
            }
        EXPECT_TRUE(found) << file << " has no row";
        ++looped;
    }
    EXPECT_GT(looped, 20) << "the code's tracks were not found";
}

TEST(ShippedGame, TheTitlesModelsAndReleaseNotesAreBesideIt) {
    const std::set<std::string> models = NamedInTheCode(std::regex(R"rx("(Models/[A-Za-z0-9_]+)\.obj")rx"));
    EXPECT_EQ(models.size(), 3u);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const std::string obj = Read(kGameFolder / (model + ".obj")), mtl = Read(kGameFolder / (model + ".mtl"));
        std::smatch used;
        ASSERT_TRUE(std::regex_search(obj, used, std::regex(R"(\nusemtl (\S+))")));
        EXPECT_NE(mtl.find("newmtl " + used[1].str() + "\n"), std::string::npos) << "its material is not defined";
        EXPECT_TRUE(std::regex_search(obj, std::regex(R"(\nf \d+/\d+/\d+ \d+/\d+/\d+ \d+/\d+/\d+)"))) << "it has no face";
    }
    EXPECT_FALSE(Read(kGameFolder / "release_notes.txt").empty());
}

}  // namespace
