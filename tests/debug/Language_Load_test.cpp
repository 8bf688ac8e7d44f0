// The LANG chunk: the writer's languages read back in order; damaged chunks refused, and
// thousands of mutations read nothing outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "LanguageChunk.h"
#include "Language_Load.h"

namespace {

std::vector<uint8_t> Languages(const std::vector<std::string>& names) {
    datafile::DataFileWriter w;
    datafile::write_languages(w, names);
    return w.finish();
}

bool LoadLanguages(std::vector<uint8_t> file) {
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("LANG")) return;
        seen = true;
        ok = Language_LoadChunk(chunk, view);
    });
    return seen && ok;
}

std::vector<std::string> Loaded() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Language_Count(); ++i) names.emplace_back(Language_Name(i));
    return names;
}

class LanguageChunk : public ::testing::Test {
protected:
    void SetUp() override { Game_FreeTables(); }  // no load error left by an earlier test
    void TearDown() override {
        Language_Clear();
        Game_FreeTables();  // nor one left for a later test
    }
};

TEST_F(LanguageChunk, TheGamesLanguagesAreReadInOrder) {
    ASSERT_TRUE(LoadLanguages(Languages({"de", "en", "fil"}))) << Game_LastLoadError();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"de", "en", "fil"}));
    EXPECT_EQ(Language_Name(3), nullptr);
    EXPECT_EQ(Language_Name(-1), nullptr);
    ASSERT_TRUE(LoadLanguages(Languages({})));  // the chunk replaces whatever was there
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(LanguageChunk, DamagedChunksAreRefused) {
    const std::vector<uint8_t> good = Languages({"de", "en"});
    // Payload begins after FORM, size, tag and size (16 bytes).
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"version", [&] { auto f = good; f[16] = 0xFF; return f; }()},
        {"count", [&] { auto f = good; f[23] = 0xFF; return f; }()},
        {"name outside the file", [&] { auto f = good; f[31] = 0x7F; return f; }()},
        {"not a language name", Languages({"en", "English!"})},
        {"empty name", Languages({"en", ""})},
    };
    for (const auto& [name, file] : cases) {
        ASSERT_TRUE(LoadLanguages(Languages({"fr"})));
        EXPECT_FALSE(LoadLanguages(file)) << name;
        EXPECT_NE(std::string(Game_LastLoadError()).find("Malformed LANG chunk"), std::string::npos) << name;
        EXPECT_TRUE(Loaded().empty()) << name;
    }
}

TEST_F(LanguageChunk, SurvivesMutations) {
    const std::vector<uint8_t> good = Languages({"de", "en", "ja", "pt"});
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        Language_Clear();
        if (!LoadLanguages(file)) {  // refused, or no chunk found at all
            EXPECT_TRUE(Loaded().empty()) << seed;
            continue;
        }
        for (const std::string& name : Loaded()) EXPECT_LE(name.size(), 8u) << seed;
    }
}

}  // namespace
