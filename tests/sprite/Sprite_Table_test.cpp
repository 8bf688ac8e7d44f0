/*
 * Checks the string hash, text comparison, frame wrapping and sprite records on their own, then
 * the global sprite table through its add, find, delete and list calls. Table tests share that one
 * table, so their fixture empties it before each test and frees it afterwards. Several
 * expectations are literal slot numbers and hold just because the first sprite added to an emptied
 * table gets slot 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Sprite_Main.h"

namespace {

TEST(SpriteHash, MatchesPublishedMurmurVectors) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    // The expected values are those of 32-bit MurmurHash3 with seed 0. The lengths also reach the
    // tail step: 5 and 13 characters leave one byte after the four-byte blocks, 43 leave three.
    const Case cases[] = {
        {"", 0x00000000u},
        {"hello", 0x248BFA47u},
        {"Hello, world!", 0xC0363E43u},
        {"The quick brown fox jumps over the lazy dog", 0x2E4FF723u},
    };
    for (const Case& c : cases) EXPECT_EQ(Hash_String(c.text), c.hash) << c.text;
}

TEST(SpriteHash, EqualityAndWrapping) {
    EXPECT_TRUE(String_Equal("spr_player", "spr_player"));
    EXPECT_FALSE(String_Equal("spr_player", "spr_playe"));
    EXPECT_FLOAT_EQ(Math_WrapFloat(7.5f, 3), 1.5f);
    EXPECT_FLOAT_EQ(Math_WrapFloat(-0.5f, 3), 2.5f);
    // A zero length hands the value back unchanged here, while Sprite_WrapFrame below answers 0
    // for a zero count.
    EXPECT_FLOAT_EQ(Math_WrapFloat(5, 0), 5);
    // In range as it is, wrapped either way past the ends, 0 without frames (a negative count too).
    struct Wrap {
        int32_t frame, count, wrapped;
    };
    // INT32_MIN has no positive counterpart, so wrapping must not negate it: its remainder by 3 is
    // -2, and adding the count gives 1.
    const Wrap wraps[] = {{0, 4, 0},  {3, 4, 3},  {4, 4, 0},        {-1, 4, 3},        {9, 4, 1},
                          {-8, 4, 0}, {3, 0, 0},  {3, -5, 0},       {-3, -5, 0},       {0, 1, 0},
                          {INT32_MAX, 4, 3}, {INT32_MIN, 3, 1}, {INT32_MIN, INT32_MAX, INT32_MAX - 1}};
    for (const Wrap& w : wraps) EXPECT_EQ(Sprite_WrapFrame(w.frame, w.count), w.wrapped) << w.frame << " of " << w.count;
}

class SpriteTable : public ::testing::Test {
protected:
    void SetUp() override { Sprite_ClearAll(); }
    void TearDown() override { Sprite_FreeAll(); }
};

TEST_F(SpriteTable, LookupsByIndexAndName) {
    const int32_t a = Sprite_Add(new CSprite, "spr_a");
    const int32_t b = Sprite_Add(new CSprite, "spr_b");
    EXPECT_EQ(Sprite_FindByName("spr_b"), b);
    EXPECT_EQ(Sprite_FindByName("spr_a"), a);
    EXPECT_EQ(Sprite_FindByName("spr_c"), -1);
    EXPECT_EQ(Sprite_Get(-1), nullptr);
    EXPECT_EQ(Sprite_Get(Sprite_Count()), nullptr);
    EXPECT_STREQ(Sprite_GetName(b), "spr_b");
    EXPECT_EQ(Sprite_Get(b)->m_index, b);
    Sprite_Delete(a);
    EXPECT_FALSE(Sprite_Exists(a));
    EXPECT_STREQ(Sprite_GetName(a), "<undefined>");
    EXPECT_EQ(Sprite_FindByName("spr_a"), -1);
    EXPECT_EQ(Sprite_CountUsed(), 1);
    // Slots are never reused.
    EXPECT_EQ(Sprite_Add(new CSprite, "spr_a"), 2);
    std::vector<int32_t> ids;
    // Slot 0 was emptied by the delete, so the list skips it and starts at 1.
    Sprite_ListIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
}

// The lookup compares the text, not the hash alone: many names, each found as itself, and
// near-miss names never answer with another sprite's slot.
// Any index outside the table, however far, finds no sprite; the ends inside find theirs.
TEST_F(SpriteTable, LookupsByIndexOutsideTheTableFindNothing) {
    const int32_t first = Sprite_Add(new CSprite, "spr_first");
    const int32_t last = Sprite_Add(new CSprite, "spr_last");
    struct Case {
        int32_t index;
        bool found;
    };
    const Case cases[] = {
        {first, true},     {last, true},      {-1, false},        {last + 1, false},
        {last + 2, false}, {INT32_MIN, false}, {INT32_MAX, false}, {INT32_MIN + 1, false},
    };
    for (const Case& c : cases) {
        const CSprite* s = Sprite_Get(c.index);
        EXPECT_EQ(s != nullptr, c.found) << c.index;
        if (s) EXPECT_EQ(s->m_index, c.index);
    }
}

TEST_F(SpriteTable, NameLookupComparesText) {
    for (int i = 0; i < 2000; ++i) Sprite_Add(new CSprite, ("spr_" + std::to_string(i)).c_str());
    // The slot equals the number in the name because the table started empty and the names went in
    // by order.
    for (int i = 0; i < 2000; i += 7) EXPECT_EQ(Sprite_FindByName(("spr_" + std::to_string(i)).c_str()), i);
    for (int i = 0; i < 2000; i += 13) EXPECT_EQ(Sprite_FindByName(("spr_" + std::to_string(i) + "x").c_str()), -1);
}

TEST_F(SpriteTable, ClearResetsTheRecordButKeepsPlayback) {
    CSprite s;
    // These values differ from the ones expected after Clear, so a field it missed would show.
    s.m_width = 9, s.m_height = 4, s.m_frameCount = 3, s.m_collisionKind = 0, s.m_type = SPRITE_VECTOR;
    s.m_transparent = false, s.m_preload = false, s.m_playbackSpeed = 12;
    s.Clear();
    EXPECT_EQ(s.m_width, 1);
    EXPECT_EQ(s.m_height, 1);
    EXPECT_EQ(s.m_collisionKind, 1);
    EXPECT_TRUE(s.m_transparent);
    EXPECT_TRUE(s.m_preload);
    EXPECT_EQ(s.m_type, SPRITE_BITMAP);
    EXPECT_EQ(s.m_frameCount, 0);
    EXPECT_FLOAT_EQ(s.m_playbackSpeed, 12);
}

TEST_F(SpriteTable, FrameEntryWrapsAndVectorsHaveNone) {
    CSprite s;
    s.m_frameCount = 4;
    s.m_hasFrameEntries = true;
    s.m_frameEntries.resize(4);
    // Each entry carries its own number in x, which tells which one a wrapped frame reached: -1 of
    // 4 is entry 3.
    for (uint16_t i = 0; i < 4; ++i) s.m_frameEntries[i].x = i;
    EXPECT_EQ(s.GetFrameEntry(-1)->x, 3);
    s.m_type = SPRITE_VECTOR;
    EXPECT_EQ(s.GetFrameEntry(0), nullptr);
    s.m_type = SPRITE_BITMAP;
    // The four entries are still there; the zero frame count alone must give null.
    s.m_frameCount = 0;
    EXPECT_EQ(s.GetFrameEntry(0), nullptr);
}

}  // namespace
