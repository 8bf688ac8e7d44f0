// Hostile sprite chunks: every load either succeeds or fails with its reason, never reading
// outside the file (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <string>

#include "GameChunks.h"
#include "SpriteTestSupport.h"

namespace {

// Five slots, one of them empty, so a good load leaves four used sprites. The old and nine-slice
// entries are copies of the two-frame bitmap, changed only in name and in the one feature they
// exercise.
std::vector<std::optional<datafile::SpriteEntry>> Mixed() {
    datafile::SpriteEntry bitmap = DrawnSprite("spr_block", {"#### ", "#  # ", "#### "});
    bitmap.frames.resize(2);
    bitmap.masks.push_back(bitmap.masks[0]);
    datafile::SpriteEntry old = bitmap;
    old.name = "spr_old";
    old.versioned = false;
    datafile::SpriteEntry skel;
    skel.name = "spr_skel";
    skel.type = 2;
    skel.skeleton_json = "{}";
    skel.skeleton_atlas = "page.png";
    skel.skeleton_pages = {1, 2, 3};
    datafile::SpriteEntry nine = bitmap;
    nine.name = "spr_nine";
    nine.nine_slice = datafile::SpriteNineSlice{};
    return {bitmap, std::nullopt, old, skel, nine};
}

// True also when the walk finds no SPRT chunk, as when damage hits the tag: the loader never ran,
// so only its own rejections count as failures.
bool LoadWhole(std::vector<uint8_t>& bytes) {
    DataChunk sprt{};
    bool found = false;
    DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& c) {
        if (c.TagText() == "SPRT") sprt = c, found = true;
    });
    if (!found) return true;
    const bool ok = Sprite_LoadChunk(sprt, {bytes.data(), bytes.size()}, true);
    if (!ok) {
        // rfind with position 0 can match only at the start, making this a prefix test.
        EXPECT_EQ(std::string(Sprite_LastLoadError()).rfind("Malformed SPRT chunk", 0), 0u);
    }
    // Whatever loaded can be asked about.
    for (int32_t i = 0; i < Sprite_Count(); ++i)
        if (const CSprite* s = Sprite_Get(i); s != nullptr) {
            // Both indices lie outside the two frames of the bitmap sprites, and the results are
            // dropped: only the reads matter.
            s->GetMaskData(-1);
            s->GetFrameEntry(7);
        }
    return ok;
}

TEST(SpriteMutation, SurvivesScrambledAndTruncatedFiles) {
    const SpriteFile good = WriteSprites(Mixed(), true);
    {
        std::vector<uint8_t> copy = good.bytes;
        ASSERT_TRUE(LoadWhole(copy)) << Sprite_LastLoadError();
        EXPECT_EQ(Sprite_CountUsed(), 4);
    }
    int failures = 0;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        std::vector<uint8_t> file = good.bytes;
        datafile::mutate::scramble(file, seed);
        failures += !LoadWhole(file);
    }
    // Without this the loop would pass even if scrambling never damaged anything the loader
    // checks.
    EXPECT_GT(failures, 0);
    // A step of 3 shifts the cut through every alignment within a 4-byte word: 0, 3, 6, 9 leave
    // remainders 0, 3, 2, 1.
    for (size_t n = good.chunk.offset; n < good.bytes.size(); n += 3) {
        std::vector<uint8_t> file = good.bytes;
        datafile::mutate::truncate(file, n);
        LoadWhole(file);
    }
    Sprite_FreeAll();
}

// Each word of the payload set to hostile values in turn.
TEST(SpriteMutation, SurvivesHostileWords) {
    const SpriteFile good = WriteSprites(Mixed(), true);
    // Zero, one, the signed and unsigned extremes, and the file size, which as an offset is the
    // first byte past the end.
    const uint32_t values[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, uint32_t(good.bytes.size())};
    for (size_t at = good.chunk.offset; at + 4 <= good.chunk.offset + good.chunk.size; at += 4)
        for (uint32_t v : values) {
            // A fresh copy each time keeps the damage to one word per load.
            std::vector<uint8_t> file = good.bytes;
            datafile::mutate::set_u32(file, at, v);
            LoadWhole(file);
        }
    Sprite_FreeAll();
}

}  // namespace
