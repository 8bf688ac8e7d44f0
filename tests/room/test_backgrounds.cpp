/*
 * Builds a small data file in memory, runs its background chunk through the loader and checks what
 * the background table answers afterwards. Tilesets writes the file, and LoadBackgrounds walks its
 * chunks and hands the one tagged BGND to the reader. The header flag and the tables are global,
 * so the fixture sets the flag before a test and frees the tables after it. Later tests damage
 * copies of the same file to check that a failed load reports a message and keeps the earlier
 * table, and that whatever does load can be read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "BackgroundChunk.h"
#include "Background_Class.h"
#include "Background_Main.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"

namespace {

using datafile::BackgroundEntry;

// Slot 0 gets a full tileset, slot 1 stays empty and slot 2 gets a version 1 record. The tests
// count on these positions.
std::vector<uint8_t> Tilesets() {
    datafile::DataFileWriter w;
    datafile::Chunk& pages = datafile::write_texture_pages(w, {{0, 1024, 512}, {0, 32, 16}});
    BackgroundEntry tiles;
    tiles.name = "ts_ground";
    tiles.texture_page = 0;
    tiles.smooth = true;
    tiles.tile_width = 16;
    tiles.tile_height = 8;
    tiles.separator_x = 2;
    tiles.columns = 4;
    tiles.frame_count = 2;
    tiles.tile_count = 3;
    tiles.kept_word = 77;
    tiles.frame_length = 250000;
    // Stored tile by tile, two frames each: tile 0 shows 0 then 1, tile 1 shows 1 then 2, tile 2
    // shows 2 then 0.
    tiles.frames = {0, 1, 1, 2, 2, 0};
    BackgroundEntry legacy;
    legacy.name = "bg_sky";
    legacy.texture_page = 1;
    legacy.version = 1;
    legacy.preload = true;
    datafile::write_backgrounds(w, {tiles, std::nullopt, legacy}, &pages, 2);
    return w.finish();
}

bool LoadBackgrounds(std::vector<uint8_t>& file) {
    // Carried over the reset so that a test's own choice, such as false, still holds while the
    // chunk loads.
    bool modern = g_GameHeader.modernRuntime;
    Game_FreeTables();  // forgets the last load error, and the header with it
    g_GameHeader.modernRuntime = modern;
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("BGND")) return;
        seen = true;
        ok = Background_LoadChunk(chunk, view);
    });
    // A file in which the walk meets no BGND chunk counts as failed; ok alone starts true and
    // would hide that.
    return seen && ok;
}

class Backgrounds : public ::testing::Test {
protected:
    void SetUp() override { g_GameHeader.modernRuntime = true; }
    void TearDown() override {
        // Game_FreeTables leaves the backgrounds in place, which the hostile-record test depends
        // on, so they have a free call of their own.
        Background_FreeAll();
        Game_FreeTables();
        g_GameHeader = GameHeaderInfo{};
    }
};

TEST_F(Backgrounds, RecordsPerVersionWithTheirTileSets) {
    std::vector<uint8_t> file = Tilesets();
    ASSERT_TRUE(LoadBackgrounds(file)) << Game_LastLoadError();
    EXPECT_EQ(Background_Count(), 3);
    EXPECT_EQ(Background_Get(1), nullptr);
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_STREQ(Background_GetName(1), "<undefined>");
    EXPECT_EQ(Background_FindByName("bg_sky"), 2);
    // Names are matched with their case.
    EXPECT_EQ(Background_FindByName("BG_SKY"), -1);
    std::vector<int32_t> ids;
    Background_GetIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));

    const CBackground* tiles = Background_Get(0);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetWidth(), 1024);  // the uncropped size of its page entry
    EXPECT_EQ(tiles->GetHeight(), 512);
    EXPECT_TRUE(tiles->smooth);
    EXPECT_EQ(tiles->textureId, -1);
    EXPECT_EQ(tiles->tileWidth, 16);
    EXPECT_EQ(tiles->tileHeight, 8);
    EXPECT_EQ(tiles->tileSeparatorX, 2);
    EXPECT_EQ(tiles->tileColumns, 4);
    EXPECT_EQ(tiles->frameCount, 2);
    EXPECT_EQ(tiles->tileCount, 3);
    EXPECT_EQ(tiles->keptWord, 77u);
    EXPECT_EQ(tiles->frameLength, 250000);
    // Entry 1 * 2 + 1 = 3 of the frame table, which is 2.
    EXPECT_EQ(tiles->FrameTile(1, 1), 2u);
    // Frame 3 of 2 becomes frame 1, so this reads entry 2 * 2 + 1 = 5.
    EXPECT_EQ(tiles->FrameTile(2, 3), 0u);  // frames wrap
    EXPECT_EQ(tiles->FrameTile(9, 0), 9u);  // no such tile: itself

    const CBackground* sky = Background_Get(2);
    EXPECT_EQ(sky->GetWidth(), 32);
    EXPECT_TRUE(sky->preload);
    EXPECT_EQ(sky->tileWidth, 0);  // version 1 has no tile set
    EXPECT_EQ(sky->frameCount, 0);
}

TEST_F(Backgrounds, WithoutTheLayerSystemTileSetsAreNotRead) {
    // Replaces the fixture's true before loading, so the same file gives a background with no tile
    // data.
    g_GameHeader.modernRuntime = false;
    std::vector<uint8_t> file = Tilesets();
    ASSERT_TRUE(LoadBackgrounds(file));
    EXPECT_EQ(Background_Get(0)->tileCount, 0);
    EXPECT_EQ(Background_Get(0)->frameTable, nullptr);
}

// Offsets and counts that point outside the file fail the load with a message and leave the
// table as it was.
TEST_F(Backgrounds, HostileRecordsFailWithAMessage) {
    std::vector<uint8_t> good = Tilesets();
    ASSERT_TRUE(LoadBackgrounds(good));
    const uint32_t bgnd = datafile::mutate::find_chunk(good, "BGND");
    // The word after the count holds the file offset of background 0's record. The cases overwrite
    // that word or fields within the record: name at 0, page entry at 16, frame count at 44, tile
    // count at 48.
    const uint32_t first = datafile::mutate::get_u32(good, bgnd + 4);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
    const Case cases[] = {
        {"record past the end", [&](auto& f) { datafile::mutate::set_u32(f, bgnd + 4, uint32_t(f.size() - 8)); },
         "background 0 at"},
        {"page entry past the end", [&](auto& f) { datafile::mutate::set_u32(f, first + 16, uint32_t(f.size() - 4)); },
         "texture page entry of background 0"},
        {"name past the end", [&](auto& f) { datafile::mutate::set_u32(f, first, uint32_t(f.size() + 100)); },
         "name of background 0"},
        {"huge tile count", [&](auto& f) { datafile::mutate::set_u32(f, first + 48, 0x7FFFFFFF); }, "frame table of background 0"},
        {"negative frame count", [&](auto& f) { datafile::mutate::set_u32(f, first + 44, 0xFFFFFFFF); },
         "frame table of background 0"},
        {"huge count", [&](auto& f) { datafile::mutate::huge_count(f, "BGND"); }, "its count runs past the chunk"},
    };
    for (const Case& c : cases) {
        // A new copy per case, so that one damage cannot hide another.
        std::vector<uint8_t> file = good;
        c.mutate(file);
        EXPECT_FALSE(LoadBackgrounds(file)) << c.name;
        EXPECT_NE(std::string(Game_LastLoadError()).find(c.message), std::string::npos) << c.name << ": " << Game_LastLoadError();
        EXPECT_EQ(Background_Count(), 3) << c.name;  // the table of the good load is kept
    }
}

TEST_F(Backgrounds, SurvivesMutations) {
    const std::vector<uint8_t> good = Tilesets();
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        // A refused file is a fine outcome here. The cap of 64 keeps a mutated tile count from
        // making the loop long.
        if (LoadBackgrounds(file)) {
            // Whatever loaded can be read without leaving the file.
            for (int32_t i = 0; i < Background_Count(); ++i)
                if (const CBackground* bg = Background_Get(i))
                    for (int32_t t = 0; t < bg->tileCount && t < 64; ++t) bg->FrameTile(uint32_t(t), uint32_t(seed));
        }
    }
}

}  // namespace
