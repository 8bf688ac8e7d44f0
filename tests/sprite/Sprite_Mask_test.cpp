#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Graphics_Bitmap32.h"
#include "Sprite_Main.h"

namespace {

// A frame bitmap: '#' opaque, '+' alpha 100, anything else clear.
std::unique_ptr<CBitmap32> Frame(const std::vector<std::string>& rows) {
    auto b = std::make_unique<CBitmap32>(int(rows[0].size()), int(rows.size()), 0);
    int size = 0;
    uint32_t* px = b->GetData(&size);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            px[y * rows[0].size() + x] = rows[y][x] == '#' ? 0xFF000000u : rows[y][x] == '+' ? 0x64000000u : 0u;
    return b;
}

void RunTimeSprite(CSprite* s, int w, int h, int frames) {
    s->m_width = w, s->m_height = h, s->m_frameCount = frames;
    s->m_hasFrameEntries = true;
    s->m_entriesOwned = true;
    s->m_frameEntries.assign(size_t(frames), TexturePageEntry{0, 0, uint16_t(w), uint16_t(h), 0, 0, uint16_t(w),
                                                               uint16_t(h), uint16_t(w), uint16_t(h), 0});
}

TEST(SpriteMasks, ChunkMaskLookupWrapsFrames) {
    std::vector<uint8_t> masks(3 * 2 * 4);  // 10 x 4, three masks
    for (size_t m = 0; m < 3; ++m) masks[m * 8] = uint8_t(m + 1);
    CSprite s;
    s.m_width = 10, s.m_height = 4, s.m_frameCount = 5;
    s.m_chunkMasks = masks.data();
    s.m_chunkMaskCount = 3;
    EXPECT_EQ(s.MaskRowBytes(), 2);
    EXPECT_EQ(s.GetMaskData(4)[0], 2);   // frame 4 uses mask 1
    EXPECT_EQ(s.GetMaskData(-1)[0], 3);  // frame -1 uses mask 2
    s.m_separateMasks = false;
    EXPECT_EQ(s.GetMaskData(2)[0], 1);
    EXPECT_TRUE(s.MaskBit(3, 3, nullptr));
    EXPECT_FALSE(s.MaskBit(10, 0, masks.data()));  // past the width
}

// The root of the farthest corner's squared distance, taken in single precision and rounded up:
// past 2^24 the squared distance itself rounds, which the radius must follow.
TEST(SpriteMasks, CullRadius) {
    struct Case {
        int32_t width, height, originX, originY, radius;
    };
    const Case cases[] = {
        {10, 10, 0, 0, 15},
        {10, 10, 5, 5, 8},
        {3, 4, 0, 0, 5},
        {0, 0, 0, 0, 0},
        {-5, 3, 2, -1, 9},
        {4096, 4096, 0, 0, 5793},
        {4097, 4097, 0, 0, 5795},
        {11585, 11585, 0, 0, 16384},
        {1, 1, 4095, 0, 4096},
        {1, 1, -4097, 4095, 5794},
        {0, 0, -46341, 46341, 65537},
        {65536, 1, -65536, 0, 131072},
        {7, 7, -8000, 123456, 123716},
        {1, 1, 16777215, 0, 16777215},
        {65536, 65536, -2000000, 1414213, 2503286},
        {1, 1, 1414213562, 0, 1414213504},
        {4, 4, 2000000000, -2000000000, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.originX << "," << c.originY);
        CSprite s;
        s.m_width = c.width, s.m_height = c.height;
        s.m_originX = c.originX, s.m_originY = c.originY;
        s.ComputeCullRadius();
        EXPECT_EQ(s.m_cullRadius, c.radius);
    }
}

TEST(SpriteMasks, ScaledBoxes) {
    struct Case {
        const char* label;
        float sx, sy;
        bool compat, nine;
        SpriteRect want;
    };
    const Case cases[] = {
        {"mirrored", -2, 1, false, false, {-20, 0, 0, 10}},
        {"flipped and scaled", 1, -3, false, false, {0, -30, 10, 0}},
        {"compatibility keeps inclusive edges", 2, 2, true, false, {0, 0, 19, 19}},
        {"nine-slice, full box only scales", 3, 1, false, true, {0, 0, 30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSprite s;
        s.m_width = 10, s.m_height = 10;
        s.m_bbox = {0, 0, 9, 9};
        if (c.nine) {
            s.SetNineSlice(new CNineSliceData());
            s.m_nineSlice->enabled = true;
            s.m_nineSlice->left = s.m_nineSlice->right = 2;
        }
        const SpriteRect r = s.ComputeScaledBBox(c.sx, c.sy, c.compat);
        EXPECT_FLOAT_EQ(r.left, c.want.left);
        EXPECT_FLOAT_EQ(r.top, c.want.top);
        EXPECT_FLOAT_EQ(r.right, c.want.right);
        EXPECT_FLOAT_EQ(r.bottom, c.want.bottom);
    }
}

// A box inside a nine-slice sprite moves with its slice: the right border keeps its size.
TEST(SpriteMasks, NineSliceMovesInnerEdges) {
    CSprite s;
    s.m_width = 10, s.m_height = 10;
    s.m_bbox = {1, 0, 8, 9};  // right edge 9: inside the 2-pixel right border
    s.SetNineSlice(new CNineSliceData());
    s.m_nineSlice->enabled = true;
    s.m_nineSlice->left = s.m_nineSlice->right = 2;
    const SpriteRect r = s.ComputeScaledBBox(4, 1, false);
    EXPECT_FLOAT_EQ(r.left, 1);             // in the left border: unscaled
    EXPECT_FLOAT_EQ(r.right, 40 - 1);       // one pixel before the stretched right end
    s.m_originX = 5;
    const SpriteRect mirrored = s.ComputeScaledBBox(-4, 1, false);
    EXPECT_FLOAT_EQ(mirrored.left, -(39 - 20));
    EXPECT_FLOAT_EQ(mirrored.right, -(1 - 20));
}

TEST(SpriteMasks, CollisionMaskModesAndShapes) {
    CSprite s;
    RunTimeSprite(&s, 32, 32, 1);
    s.m_frameBitmaps.push_back(std::make_unique<CBitmap32>(32, 32, 0));
    s.SetCollisionMask(true, SPRITE_BBOX_MANUAL, {-5, -5, 500, 500}, SPRITE_SHAPE_ELLIPSE, 0);
    EXPECT_FLOAT_EQ(s.m_bbox.left, 0);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 31);
    EXPECT_FLOAT_EQ(s.m_bbox.bottom, 31);
    const uint8_t* mask = s.GetMaskData(0);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x - 15.5f) / 16, dy = (y - 15.5f) / 16;
            EXPECT_EQ(s.MaskBit(x, y, mask), dx * dx + dy * dy < 1) << x << "," << y;
        }
    s.SetCollisionMask(true, SPRITE_BBOX_FULL, {}, SPRITE_SHAPE_RECTANGLE, 0);
    EXPECT_EQ(s.GetMaskData(0), nullptr);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 31);
}

TEST(SpriteMasks, AutomaticBoxHonoursToleranceAndFramesCombine) {
    CSprite s;
    RunTimeSprite(&s, 6, 3, 2);
    s.m_frameBitmaps.push_back(Frame({"......", ".##...", "......"}));
    s.m_frameBitmaps.push_back(Frame({"......", "....+.", "......"}));
    s.SetCollisionMask(false, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_SHAPE_PRECISE, 0);
    EXPECT_FLOAT_EQ(s.m_bbox.left, 1);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 4);
    // Without separate masks mask 1 holds frame 1 and frame 0; separate masks stays as it was.
    s.m_separateMasks = true;
    EXPECT_TRUE(s.MaskBit(1, 1, s.GetMaskData(1)));
    EXPECT_TRUE(s.MaskBit(4, 1, s.GetMaskData(1)));
    EXPECT_FALSE(s.MaskBit(4, 1, s.GetMaskData(0)));
    // Entries are trimmed to each frame's pixels.
    EXPECT_EQ(s.m_frameEntries[1].xOffset, 4);
    EXPECT_EQ(s.m_frameEntries[1].cropWidth, 1);
    s.SetCollisionMask(true, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_SHAPE_PRECISE, 100);
    EXPECT_FLOAT_EQ(s.m_bbox.left, 1);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 2);
    s.SetCollisionMask(true, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_SHAPE_PRECISE, 255);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 0);
    EXPECT_FLOAT_EQ(s.m_bbox.bottom, 0);
}

// A sprite whose frames live only on a texture has nothing to build a precise mask from: it
// keeps no mask (the box decides) and stays usable; drawn shapes still get theirs.
TEST(SpriteMasks, NoFrameBitmapsLeavesTheSpriteUsable) {
    CSprite s;
    RunTimeSprite(&s, 8, 8, 3);
    s.SetCollisionMask(true, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_SHAPE_PRECISE, 0);
    EXPECT_EQ(s.GetMaskData(2), nullptr);
    s.SetCollisionMask(true, SPRITE_BBOX_FULL, {}, SPRITE_SHAPE_DIAMOND, 0);
    ASSERT_NE(s.GetMaskData(2), nullptr);
    EXPECT_TRUE(s.MaskBit(4, 4, s.GetMaskData(2)));
    EXPECT_FALSE(s.MaskBit(0, 0, s.GetMaskData(2)));
    s.CreateMasks();
    EXPECT_EQ(s.GetMaskData(0), nullptr);
    s.ComputeBBox();  // no page to read back: the box stays whole
}

TEST(SpriteMasks, DataSpritesKeepTheirStoredMasks) {
    std::vector<uint8_t> stored(8, 0xFF);
    CSprite s;
    s.m_width = 8, s.m_height = 8, s.m_frameCount = 1;
    s.m_hasFrameEntries = true;
    s.m_frameEntries.resize(1);
    s.m_chunkMasks = stored.data();
    s.m_chunkMaskCount = 1;
    s.SetCollisionMask(true, SPRITE_BBOX_FULL, {}, SPRITE_SHAPE_ELLIPSE, 0);
    EXPECT_EQ(s.GetMaskData(0), stored.data());
}

std::vector<uint32_t> s_page;
TEST(SpriteMasks, AutomaticBoxReadsFramesBackFromTheirPage) {
    // A 4 x 4 page with one opaque pixel at (2, 1); the entry covers the page's right half and
    // stands at (4, 0) inside an 8 x 4 frame.
    s_page.assign(16, 0);
    s_page[1 * 4 + 2] = 0xFF000000u;
    Sprite_SetPageReader([](int32_t, int x, int y, int w, int h, uint32_t* out, const char**) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out[j * w + i] = s_page[size_t((y + j) * 4 + x + i)];
        return true;
    });
    CSprite s;
    s.m_width = 8, s.m_height = 4, s.m_frameCount = 1;
    s.m_hasFrameEntries = true;
    s.m_frameEntries = {TexturePageEntry{2, 0, 2, 4, 4, 0, 2, 4, 8, 4, 0}};
    s.ComputeBBox();
    Sprite_SetPageReader(nullptr);
    EXPECT_FLOAT_EQ(s.m_bbox.left, 4);
    EXPECT_FLOAT_EQ(s.m_bbox.top, 1);
    EXPECT_FLOAT_EQ(s.m_bbox.right, 4);
    EXPECT_FLOAT_EQ(s.m_bbox.bottom, 1);
}

}  // namespace
