#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MemoryManager.h"
#include "ReplacedNeed.h"
#include "SkeletonAnimation_Class.h"
#include "SpriteTestSupport.h"
#include "Sprite_Runtime.h"

namespace {

using datafile::SpriteEntry;

class SpriteChunk : public ::testing::Test {
protected:
    void SetUp() override {
        Sprite_ClearAll();
        Skeleton_ResetErrors();
    }
    void TearDown() override { Sprite_FreeAll(); }
    bool Load(const std::vector<std::optional<SpriteEntry>>& sprites, bool layered) {
        file = WriteSprites(sprites, layered);
        return Sprite_LoadChunk(file.chunk, file.View(), layered);
    }
    SpriteFile file;
};

SpriteEntry Bitmap(const std::string& name, int frames, int masks, int w = 13, int h = 5) {
    SpriteEntry s;
    s.name = name;
    s.width = w, s.height = h;
    s.bbox_left = 1, s.bbox_top = 2, s.bbox_right = 11, s.bbox_bottom = 4;
    s.origin_x = 3, s.origin_y = 4;
    s.frames.resize(size_t(frames));
    for (int i = 0; i < frames; ++i) s.frames[size_t(i)].x = uint16_t(10 * i);
    for (int m = 0; m < masks; ++m) s.masks.push_back(std::vector<uint8_t>(size_t((w + 7) / 8 * h), uint8_t(m + 1)));
    return s;
}

TEST_F(SpriteChunk, RecordLayoutsAndMasks) {
    struct Case {
        const char* label;
        bool layered, versioned;
        uint32_t version;
        int frames, masks;
        bool separate;
    };
    const Case cases[] = {
        {"old style, three frames", false, false, 0, 3, 1, false},
        {"old style in layered data", true, false, 0, 3, 3, true},
        {"versioned 1 in layered data", true, true, 1, 4, 4, true},
        {"versioned 3 in layered data", true, true, 3, 4, 1, false},
        {"versioned, no masks", true, true, 2, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SpriteEntry s = Bitmap("spr", c.frames, c.masks);
        s.versioned = c.versioned;
        s.version = c.version;
        s.playback_speed = 15;
        s.speed_type = 1;
        ASSERT_TRUE(Load({s}, c.layered)) << Sprite_LastLoadError();
        const CSprite* sp = Sprite_Get(0);
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->m_frameCount, c.frames);
        EXPECT_EQ(sp->m_frameEntries[size_t(c.frames - 1)].x, 10 * (c.frames - 1));
        EXPECT_EQ(sp->m_chunkMaskCount, c.masks);
        EXPECT_EQ(sp->m_separateMasks, c.separate);
        EXPECT_EQ(sp->m_bbox.left, 1);
        EXPECT_EQ(sp->m_bbox.top, 2);
        EXPECT_EQ(sp->m_bbox.right, 11);
        EXPECT_EQ(sp->m_bbox.bottom, 4);
        EXPECT_TRUE(sp->m_loadedFromData);
        const bool speeds = c.layered && c.versioned;
        EXPECT_FLOAT_EQ(sp->m_playbackSpeed, speeds ? 15.0f : 30.0f);
        // 13 x 5: rows of 2 bytes, masks of 10.
        EXPECT_EQ(sp->MaskBytes(), 10u);
        if (c.masks > 0) EXPECT_EQ(sp->GetMaskData(c.frames - 1)[0], c.separate ? c.masks : 1);
        else EXPECT_EQ(sp->GetMaskData(0), nullptr);
    }
}

TEST_F(SpriteChunk, EmptySlotsNamesAndNineSlice) {
    SpriteEntry a = Bitmap("spr_a", 1, 1);
    SpriteEntry b = Bitmap("spr_b", 2, 0);
    b.nine_slice = datafile::SpriteNineSlice{4, 5, 6, 7, true, {0, 1, 2, 3, 4}};
    ASSERT_TRUE(Load({a, std::nullopt, b}, true)) << Sprite_LastLoadError();
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_EQ(Sprite_FindByName("spr_b"), 2);
    const CSprite* sb = Sprite_Get(2);
    ASSERT_TRUE(sb->m_nineSlice);
    EXPECT_EQ(sb->m_nineSlice->right, 6);
    EXPECT_EQ(sb->m_nineSlice->tileModes[4], 4);
    EXPECT_TRUE(sb->m_nineSlice->enabled);
    // A reload starts from an empty table.
    ASSERT_TRUE(Load({}, true));
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Sprite_FindByName("spr_a"), -1);
}

// Every field of a frame entry lands in its own place, and a texture id keeps its sign.
TEST_F(SpriteChunk, FrameEntriesKeepEveryField) {
    SpriteEntry s = Bitmap("spr", 2, 0);
    s.frames[1] = {101, 202, 303, 404, 505, 606, 707, 808, 909, 1010, -3};
    ASSERT_TRUE(Load({s}, true)) << Sprite_LastLoadError();
    const TexturePageEntry& e = Sprite_Get(0)->m_frameEntries[1];
    const int fields[] = {e.x, e.y, e.width, e.height, e.xOffset, e.yOffset, e.cropWidth, e.cropHeight,
                          e.frameWidth, e.frameHeight, e.texture};
    const int expected[] = {101, 202, 303, 404, 505, 606, 707, 808, 909, 1010, -3};
    for (size_t k = 0; k < std::size(fields); ++k) EXPECT_EQ(fields[k], expected[k]) << "field " << k;

    // An entry offset of 0 is a frame with no picture: an entry of zeros in its place.
    uint32_t record = 0;
    std::memcpy(&record, file.chunk.payload + 4, 4);
    const uint32_t none = 0;
    std::memcpy(file.bytes.data() + record + 88, &none, 4);  // the first offset after the version 3 fields
    ASSERT_TRUE(Sprite_LoadChunk(file.chunk, file.View(), true)) << Sprite_LastLoadError();
    const CSprite* sp = Sprite_Get(0);
    ASSERT_EQ(sp->m_frameEntries.size(), 2u);
    const TexturePageEntry zero{};
    EXPECT_EQ(std::memcmp(&sp->m_frameEntries[0], &zero, sizeof zero), 0);
    EXPECT_EQ(sp->m_frameEntries[1].frameHeight, 1010);
}

// Sprites added and deleted after a load keep the loaded ones' names and lookups whole.
TEST_F(SpriteChunk, RunTimeSpritesBesideLoadedOnes) {
    ASSERT_TRUE(Load({Bitmap("spr_a", 1, 0), std::nullopt, Bitmap("spr_b", 1, 0)}, true)) << Sprite_LastLoadError();
    Sprite_Delete(0);  // a loaded sprite, before any is added
    EXPECT_EQ(Sprite_FindByName("spr_a"), -1);
    const int32_t added = Sprite_Add(new CSprite, "spr_new");
    EXPECT_EQ(added, 3);
    Sprite_Delete(2);  // a loaded sprite, after one was added
    EXPECT_EQ(Sprite_FindByName("spr_b"), -1);
    EXPECT_STREQ(Sprite_GetName(added), "spr_new");
    EXPECT_EQ(Sprite_FindByName("spr_new"), added);
    Sprite_Delete(added);
    EXPECT_EQ(Sprite_CountUsed(), 0);
    EXPECT_EQ(Sprite_Count(), 4);
}

// A sprite added to a table of many loaded slots (the game loads 50,001) grows it by a little:
// the slots by an eighth, not to twice their number, and the names only from the added one on.
TEST_F(SpriteChunk, ASpriteAddedBesideManyLoadedSlotsCostsLittle) {
    std::vector<std::optional<SpriteEntry>> sprites(20000);
    sprites[1] = Bitmap("spr_a", 1, 0);
    ASSERT_TRUE(Load(sprites, true)) << Sprite_LastLoadError();
    const int64_t before = MemoryManager_BytesInUse();
    const int32_t added = Sprite_Add(new CSprite, "spr_new");
    const int64_t grown = MemoryManager_BytesInUse() - before;
    EXPECT_EQ(added, 20000);
    EXPECT_LT(grown, 40000) << "slots doubled and a name for each: 320,000 bytes";
    EXPECT_EQ(Sprite_FindByName("spr_new"), added);
    EXPECT_STREQ(Sprite_GetName(added), "spr_new");
    EXPECT_EQ(Sprite_FindByName("spr_a"), 1);
    Sprite_Delete(1);
    Sprite_Delete(added);
    EXPECT_EQ(Sprite_FindByName("spr_new"), -1);
    EXPECT_EQ(Sprite_CountUsed(), 0);
    EXPECT_EQ(Sprite_Add(new CSprite, "spr_next"), 20001);
    EXPECT_STREQ(Sprite_GetName(20001), "spr_next");
}

// The loaded names are looked up as the load entered them, whatever comes first after it: of
// names written twice the later slot answers, and once that one is deleted the name finds nothing
// (the earlier slot is not entered again); a name added later answers in place of the loaded one.
TEST_F(SpriteChunk, LoadedNamesAnswerAsEnteredWhateverComesFirst) {
    const std::vector<std::optional<SpriteEntry>> sprites = {Bitmap("spr_twice", 1, 0), Bitmap("spr_once", 1, 0),
                                                             std::nullopt, Bitmap("spr_twice", 1, 0)};
    struct Case {
        const char* first;  // what comes first after the load
        void (*run)();
        int32_t twice, once, added;  // then the slots the names answer
    };
    const Case cases[] = {
        {"a lookup", [] {}, 3, 1, -1},
        {"a delete of the later twin", [] { Sprite_Delete(3); }, -1, 1, -1},
        {"a delete of the earlier twin", [] { Sprite_Delete(0); }, 3, 1, -1},
        {"an added sprite", [] { Sprite_Add(new CSprite, "spr_added"); }, 3, 1, 4},
        {"an added twin", [] { Sprite_Add(new CSprite, "spr_once"); }, 3, 4, -1},
        {"a cleared slot", [] { Sprite_ClearKeepingSlot(Sprite_Get(1)); }, 3, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(Load(sprites, true)) << Sprite_LastLoadError();
        c.run();
        EXPECT_EQ(Sprite_FindByName("spr_twice"), c.twice);
        EXPECT_EQ(Sprite_FindByName("spr_once"), c.once);
        EXPECT_EQ(Sprite_FindByName("spr_added"), c.added);
        EXPECT_EQ(Sprite_FindByName("spr_none"), -1);
    }
    // A reload's names replace the last load's, looked up or not.
    ASSERT_TRUE(Load({Bitmap("spr_other", 1, 0)}, true));
    EXPECT_EQ(Sprite_FindByName("spr_twice"), -1);
    EXPECT_EQ(Sprite_FindByName("spr_other"), 0);
}

// Slots written around runs of empty ones (shorter and longer than four, at either end) hold
// exactly the sprites named, and a sprite added later takes the slot after the last.
TEST_F(SpriteChunk, SlotsAroundRunsOfEmptyOnes) {
    const char* layouts[] = {"x", ".", "....", ".....x", "x....", "x.x.x", "..x.......x...", "xxxxxxxxx", "....x...x.x."};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        std::vector<std::optional<SpriteEntry>> sprites;
        for (const char* c = layout; *c; ++c)
            if (*c == 'x') sprites.push_back(Bitmap("spr_" + std::to_string(c - layout), 1, 0));
            else sprites.push_back(std::nullopt);
        ASSERT_TRUE(Load(sprites, true)) << Sprite_LastLoadError();
        const int32_t count = int32_t(sprites.size());
        EXPECT_EQ(Sprite_Count(), count);
        int32_t used = 0;
        for (int32_t i = 0; i < count; ++i) {
            const std::string name = "spr_" + std::to_string(i);
            EXPECT_EQ(Sprite_Exists(i), layout[i] == 'x') << "slot " << i;
            EXPECT_EQ(Sprite_FindByName(name.c_str()), layout[i] == 'x' ? i : -1) << "slot " << i;
            if (layout[i] != 'x') continue;
            ++used;
            EXPECT_EQ(Sprite_Get(i)->m_index, i);
            EXPECT_STREQ(Sprite_GetName(i), name.c_str());
        }
        EXPECT_EQ(Sprite_CountUsed(), used);
        EXPECT_EQ(Sprite_Add(new CSprite, "spr_added"), count);
        EXPECT_EQ(Sprite_FindByName("spr_added"), count);
    }
}

// A bad record after good ones and empty slots still leaves an empty table.
TEST_F(SpriteChunk, LaterBadRecordEmptiesTheTable) {
    SpriteEntry bad = Bitmap("spr_bad", 1, 0);
    bad.width = -1;
    ASSERT_FALSE(Load({Bitmap("spr_a", 1, 0), std::nullopt, std::nullopt, std::nullopt, std::nullopt, Bitmap("spr_b", 1, 0),
                       bad, std::nullopt, Bitmap("spr_c", 1, 0), std::nullopt},
                      true));
    EXPECT_STREQ(Sprite_LastLoadError(), "Malformed SPRT chunk: sprite 6 has a bad size");
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Sprite_FindByName("spr_a"), -1);
    ASSERT_TRUE(Load({std::nullopt, Bitmap("spr_a", 1, 0)}, true)) << Sprite_LastLoadError();
    EXPECT_EQ(Sprite_FindByName("spr_a"), 1);
}

// Frame counts of none, one and many, and the cull radius: the farthest corner from the origin,
// wherever the origin lies.
TEST_F(SpriteChunk, FrameCountsAndCullRadius) {
    struct Case {
        bool layered, versioned;
        int frames, width, height, originX, originY, radius;
    };
    const Case cases[] = {
        {true, true, 0, 13, 5, 3, 4, 11},          {true, false, 0, 10, 10, 0, 0, 15},
        {false, false, 0, 10, 10, 5, 5, 8},         {true, true, 1, 1, 1, 0, 0, 2},
        {false, false, 1, 7, 3, -20, 2, 28},        {true, true, 9, 64, 32, 100, -50, 130},
        {true, true, 2, 0, 0, 0, 0, 0},             {true, true, 3, 65536, 65536, 0, 0, 92682},
        {true, true, 1, 4, 4, 2000000000, -2000000000, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.width << "x" << c.height << " at "
                                        << c.originX << "," << c.originY << (c.layered ? " layered" : ""));
        SpriteEntry s = Bitmap("spr", c.frames, 0, c.width, c.height);
        s.versioned = c.versioned;
        s.origin_x = c.originX, s.origin_y = c.originY;
        for (int f = 0; f < c.frames; ++f) s.frames[size_t(f)].texture = int16_t(f + 1);
        ASSERT_TRUE(Load({s}, c.layered)) << Sprite_LastLoadError();
        const CSprite* sp = Sprite_Get(0);
        EXPECT_EQ(sp->m_frameCount, c.frames);
        EXPECT_TRUE(sp->m_hasFrameEntries);
        ASSERT_EQ(sp->m_frameEntries.size(), size_t(c.frames));
        for (int f = 0; f < c.frames; ++f) EXPECT_EQ(sp->m_frameEntries[size_t(f)].texture, f + 1);
        EXPECT_EQ(sp->m_cullRadius, c.radius);
        EXPECT_EQ(sp->m_originX, c.originX);
        EXPECT_EQ(sp->m_originY, c.originY);
    }
}

// A record cut short at every field of its versioned tail fails with the reason of the field
// that ran out, and reads whole when nothing is missing.
TEST_F(SpriteChunk, RecordsCutShortAtEveryField) {
    struct Case {
        const char* label;
        bool layered, versioned;
        uint32_t version;
        size_t bytes;  // of the whole record, frames 0 and no masks
    };
    const Case cases[] = {
        {"old style", false, false, 0, 64},  {"old style in layered data", true, false, 0, 68},
        {"versioned 1", true, true, 1, 84},  {"versioned 2", true, true, 2, 88},
        {"versioned 3", true, true, 3, 92},  {"versioned 3, plain data", false, true, 3, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SpriteEntry s = Bitmap("spr", 0, 0);
        s.versioned = c.versioned;
        s.version = c.version;
        s.width = 'A';  // the name below: the width field's bytes read as text
        file = WriteSprites({s}, c.layered);
        uint32_t record = 0;
        std::memcpy(&record, file.chunk.payload + 4, 4);
        const uint32_t nameAt = record + 4;
        std::memcpy(file.bytes.data() + record, &nameAt, 4);
        for (size_t cut = 8; cut <= c.bytes; ++cut) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut);
            const DataFileView view{file.bytes.data(), record + cut};
            const bool ok = Sprite_LoadChunk(file.chunk, view, c.layered);
            const std::string error = Sprite_LastLoadError();
            if (cut == c.bytes) {
                ASSERT_TRUE(ok) << error;
                EXPECT_STREQ(Sprite_GetName(0), "A");
                EXPECT_EQ(Sprite_Get(0)->m_frameCount, 0);
                continue;
            }
            EXPECT_FALSE(ok);
            const char* why = cut >= c.bytes - 4 ? "has a bad mask count" : "runs past the end of the file";
            EXPECT_EQ(error, std::string("Malformed SPRT chunk: sprite 0 ") + why);
        }
    }
}

// Loaded sprites share one store for their frame entries: entries grown past it, sprites
// deleted, and run-time copies of loaded entries all keep their values, through a reload too.
TEST_F(SpriteChunk, LoadedFrameEntriesGrowCopyAndReload) {
    std::vector<std::optional<SpriteEntry>> sprites;
    for (int i = 0; i < 6; ++i) {
        SpriteEntry s = Bitmap("spr_" + std::to_string(i), i == 2 ? 30 : 1 + i % 3, 0);
        for (size_t f = 0; f < s.frames.size(); ++f) s.frames[f].texture = int16_t(100 * i + int(f));
        sprites.push_back(s);
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first load" : "reload");
        ASSERT_TRUE(Load(sprites, true)) << Sprite_LastLoadError();
        CSprite* grown = Sprite_Get(0);
        for (int k = 0; k < 200; ++k) grown->m_frameEntries.push_back(TexturePageEntry{uint16_t(k), 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});
        auto* copy = new CSprite;
        copy->m_frameEntries = Sprite_Get(2)->m_frameEntries;
        const int32_t added = Sprite_Add(copy, "spr_copy");
        Sprite_Delete(1);
        Sprite_Delete(2);
        for (int i = 3; i < 6; ++i) {
            const CSprite* sp = Sprite_Get(i);
            ASSERT_EQ(sp->m_frameEntries.size(), size_t(1 + i % 3));
            for (size_t f = 0; f < sp->m_frameEntries.size(); ++f) EXPECT_EQ(sp->m_frameEntries[f].texture, 100 * i + int(f));
        }
        ASSERT_EQ(grown->m_frameEntries.size(), 201u);
        EXPECT_EQ(grown->m_frameEntries[0].texture, 0);
        EXPECT_EQ(grown->m_frameEntries[200].x, 199);
        ASSERT_EQ(Sprite_Get(added)->m_frameEntries.size(), 30u);
        EXPECT_EQ(Sprite_Get(added)->m_frameEntries[29].texture, 229);
    }
}

std::string s_seenJson;
std::vector<uint8_t> s_seenVector;

TEST_F(SpriteChunk, SkeletonAndVectorPayloadsGoToTheirHooks) {
    SpriteEntry skel;
    skel.name = "spr_skel";
    skel.type = 2;
    skel.skeleton_version = 3;
    skel.skeleton_json = "{json}";
    skel.skeleton_atlas = "atlas";
    skel.skeleton_pages = {64, 32, 0};
    skel.frames.resize(1);
    SpriteEntry vec;
    vec.name = "spr_vec";
    vec.type = 1;
    vec.vector_data = {1, 2, 3, 4};
    vec.frames.resize(2);
    const NeedObserver<Sprite_PayloadHooks, &SpritePayloadHooks::skeleton> skeletons{
        [](CSprite*, const SkeletonPayload& p) {
            s_seenJson.assign(reinterpret_cast<const char*>(p.json), p.jsonLength);
            return p.atlasLength == 5 && p.pagesLength >= 12;
        }};
    const NeedObserver<Sprite_PayloadHooks, &SpritePayloadHooks::vector> vectors{
        [](CSprite*, const uint8_t* data, size_t size) {
            s_seenVector.assign(data, data + std::min<size_t>(size, 4));
            return true;
        }};
    ASSERT_TRUE(Load({skel, vec}, true)) << Sprite_LastLoadError();
    EXPECT_EQ(s_seenJson, "{json}");
    EXPECT_EQ(s_seenVector, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Sprite_Get(0)->m_frameCount, kSpriteSkeletonFrames);
    EXPECT_EQ(Sprite_Get(1)->m_frameEntries.size(), 2u);
    EXPECT_EQ(Skeleton_ErrorCount(), 0);
}

TEST_F(SpriteChunk, SkeletonFailuresAreCountedWithTheirMessage) {
    SpriteEntry skel;
    skel.name = "spr_bones";
    skel.type = 2;
    skel.skeleton_version = 4;  // no reader knows this form
    ASSERT_TRUE(Load({skel, skel}, true)) << Sprite_LastLoadError();
    EXPECT_EQ(Sprite_Get(0)->m_type, SPRITE_SKELETON);
    EXPECT_EQ(Skeleton_ErrorCount(), 2);
    EXPECT_EQ(std::string(Skeleton_LastError()).rfind("Spine Error Detected: spr_bones - ", 0), 0u);
}

// Bad records fail the load with a reason instead of reading outside the file.
TEST_F(SpriteChunk, BadRecordsFailClearly) {
    struct Case {
        const char* label;
        size_t field;  // byte offset inside the first record
        uint32_t value;
        const char* why;
    };
    const Case cases[] = {
        {"name outside the file", 0x00, 0xFFFFFF00u, "has a bad name"},
        {"negative width", 0x04, 0xFFFFFFFFu, "has a bad size"},
        {"huge height", 0x08, 0x7FFFFFFFu, "has a bad size"},
        {"huge frame count", 0x54, 0x40000000u, "has frame entries outside the file"},
        {"frame entry outside the file", 0x58, 0xFFFFFFF0u, "has frame entries outside the file"},
        {"negative mask count", 0x60, 0xFFFFFFFFu, "has a bad mask count"},
        {"masks past the end", 0x60, 0x7FFFFFFFu, "has masks running past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        file = WriteSprites({Bitmap("spr", 2, 2)}, true);
        uint32_t record = 0;
        std::memcpy(&record, file.chunk.payload + 4, 4);
        std::memcpy(file.bytes.data() + record + c.field, &c.value, 4);
        EXPECT_FALSE(Sprite_LoadChunk(file.chunk, file.View(), true));
        EXPECT_EQ(std::string(Sprite_LastLoadError()), std::string("Malformed SPRT chunk: sprite 0 ") + c.why);
        EXPECT_EQ(Sprite_Count(), 0);
    }
}

}  // namespace
