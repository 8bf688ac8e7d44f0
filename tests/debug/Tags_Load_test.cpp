// The TAGS chunk: the writer's records read back as the assets' tags; damaged chunks refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "TagsChunk.h"
#include "Tags_Load.h"
#include "Tags_Main.h"

namespace {

// The records follow no order of type or index and one has no tags. The tests look up the same
// pairs: (7, 0), (1, 12) and (1, 3).
std::vector<uint8_t> Tagged() {
    datafile::DataFileWriter w;
    datafile::write_tags(w, {{7, 0, "fnt_body", {"Zuduraze Skip", "ui"}},
                             {1, 12, "spr_atlas", {"zuduraze msdf"}},
                             {1, 3, "spr_plain", {}}});
    return w.finish();
}

// A file in which the walk meets no TAGS chunk counts as a failed load; ok alone would still be
// true then.
bool Load(std::vector<uint8_t>& file) {
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("TAGS")) return;
        seen = true;
        ok = Tags_LoadChunk(chunk, view);
    });
    return seen && ok;
}

// Copies the texts so that they compare by value; a count of 0 gives an empty vector. The array is
// not freed here, unlike the one from Tag_GetAssetNames.
std::vector<std::string> TagsOf(int32_t type, int32_t index) {
    int32_t count = 0;
    const char* const* tags = Tag_GetTagsOf(type, index, &count);
    return std::vector<std::string>(tags, tags + count);
}

class TagsChunk : public ::testing::Test {
protected:
    void SetUp() override { Game_FreeTables(); }  // the loader keeps the first error until cleared
    void TearDown() override {
        // Tags live outside the fixture, so without this they would still be there for the next
        // test.
        Tag_Clear();
        Game_FreeTables();
    }
};

TEST_F(TagsChunk, RecordsBecomeTheAssetsTags) {
    const char* stale[] = {"old"};
    // Asset (0, 5) has no record in the chunk, so its tag goes away only if loading drops it.
    Tag_SetAssetTags(0, 5, "obj_old", stale, 1);
    std::vector<uint8_t> file = Tagged();
    ASSERT_TRUE(Load(file)) << Game_LastLoadError();
    EXPECT_TRUE(TagsOf(0, 5).empty());  // the chunk replaces whatever was there
    EXPECT_EQ(TagsOf(7, 0), (std::vector<std::string>{"Zuduraze Skip", "ui"}));
    EXPECT_EQ(TagsOf(1, 12), (std::vector<std::string>{"zuduraze msdf"}));
    EXPECT_TRUE(TagsOf(1, 3).empty());
    const char* wanted[] = {"zuduraze msdf"};
    int32_t count = 0;
    const char** names = Tag_GetAssetNames(wanted, 1, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "spr_atlas");
    std::free(names);
}

TEST_F(TagsChunk, DamagedChunksAreRefused) {
    const std::vector<uint8_t> good = Tagged();
    struct Case {
        const char* name;
        size_t at;  // byte of the chunk's payload to overwrite with 0xFF
    };
    // Payload begins after FORM, size, tag and size (16 bytes).
    for (const Case& c : {Case{"version", 16}, Case{"count", 20}, Case{"first record's offset", 27}}) {
        std::vector<uint8_t> file = good;
        // The index counts from the start of the file: 16 is payload byte 0, 20 is byte 4, and 27
        // is the last byte of the word at 24 to 27.
        file[c.at] = 0xFF;
        EXPECT_FALSE(Load(file)) << c.name;
        EXPECT_NE(std::string(Game_LastLoadError()).find("Malformed TAGS chunk"), std::string::npos) << c.name;
        EXPECT_TRUE(TagsOf(7, 0).empty()) << c.name;
    }
}

TEST_F(TagsChunk, SurvivesMutations) {
    const std::vector<uint8_t> good = Tagged();
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        // A refused file is a good outcome; the tags are read back just for files the loader
        // accepted.
        if (!Load(file)) continue;
        for (int32_t type : {0, 1, 7})
            for (int32_t index = 0; index < 16; ++index)
                for (const std::string& tag : TagsOf(type, index)) EXPECT_LE(tag.size(), file.size());
    }
}

}  // namespace
