// The files the game opens by name beside its data file are there after the build: every music
// and ambience stream its code names (as Ogg Vorbis, long enough for its loop, or as a tracker
// module of the format its name says, which the system's module library reads), the room models
// the title loads (each model's material in its material file) and the release notes the title's
// page shows.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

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

TEST(ShippedGame, EveryTrackerModuleTheGameOpensIsBesideItInItsFormat) {
    const std::regex named(R"rx("([A-Za-z0-9_]+\.(mod|xm|it))")rx");
    const std::set<std::string> modules = NamedInTheCode(named);
    EXPECT_TRUE(modules.count("s_map.xm") && modules.count("s_complete.it") && modules.count("s_underground.mod"))
        << "the code's module names were not found";
    for (const std::string& name : modules) {
        SCOPED_TRACE(name);
        const std::string bytes = Read(kGameFolder / "Music" / name);
        ASSERT_FALSE(bytes.empty()) << "not in Music/";
        openmpt_module* m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                               nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                               nullptr, nullptr);
        ASSERT_NE(m, nullptr) << "the module library cannot read it";
        const char* type = openmpt_module_get_metadata(m, "type");
        EXPECT_EQ(std::string(type), name.substr(name.rfind('.') + 1));
        openmpt_free_string(type);
        openmpt_module_destroy(m);
    }
}

// Every generated music track beside the game is mono Vorbis at 44.1 kHz, the rate the game's
// loop points count in (the identification header: "\x01vorbis", version, channels, rate).
TEST(ShippedGame, EveryMusicTrackIsMonoAt44100Hz) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    int tunes = 0;
    for (const gamedata::Row& r : table.rows("sounds")) {
        if (!r.has("tune") || r.has("folder")) continue;
        SCOPED_TRACE(r.get("music"));
        const std::string bytes = Read(kGameFolder / "Music" / r.get("music"));
        const size_t id = bytes.find("\x01vorbis");
        ASSERT_NE(id, std::string::npos);
        ASSERT_GE(bytes.size(), id + 16);
        const auto byte = [&](size_t k) { return uint32_t(uint8_t(bytes[id + k])); };
        EXPECT_EQ(byte(11), 1u);
        EXPECT_EQ(byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24, 44100u);
        ++tunes;
    }
    EXPECT_GT(tunes, 20);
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
