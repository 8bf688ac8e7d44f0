// The shared texture page as the writer lays it out: every frame and glyph stands in a ring one
// pixel wide of its own. A sprite frame's repeats its edge pixels, so a draw whose samples land a
// hair outside its rectangle (a tile at a half-pixel view position) reads the frame's own edge,
// never the clear page between frames (a seam between tiles) or a neighbour's pixels; a glyph's is
// clear, as text draws a glyph with a texel of its surroundings round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Graphics_Texture.h"
#include "Image_Decode.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "WrittenTables.h"

namespace {

// A rectangle on the page and what lies there.
struct Region {
    std::string what;
    int32_t x, y, w, h;
    bool glyph;
};

class TexturePage : public ::testing::Test {
protected:
    void TearDown() override {
        ReadPNG_Release();
        Sprite_FreeAll();
    }
    // Writes the table; the page's image and every sprite frame's and glyph's rectangle on it.
    void Write(const std::map<std::string, std::string>& texts) {
        file = gamedata_test::WrittenFile(texts);
        ASSERT_FALSE(file.empty());
        DataChunk sprites{};
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& c) {
            if (c.TagText() == "SPRT") sprites = c;
        });
        ASSERT_TRUE(Sprite_LoadChunk(sprites, {file.data(), file.size()}, true)) << Sprite_LastLoadError();
        for (int32_t s = 0; s < Sprite_Count(); ++s)
            for (int32_t f = 0; f < Sprite_Get(s)->m_frameCount; ++f) {
                const TexturePageEntry& e = *Sprite_Get(s)->GetFrameEntry(f);
                regions.push_back({std::string(Sprite_Get(s)->m_name) + " frame " + std::to_string(f), e.x, e.y, e.width,
                                   e.height, false});
            }
        using datafile::mutate::get_u32;
        const uint32_t fonts = datafile::mutate::find_chunk(file, "FONT");
        ASSERT_NE(fonts, 0u);
        for (uint32_t i = 0; i < get_u32(file, fonts); ++i) {
            const uint32_t font = get_u32(file, fonts + 4 + 4 * i);
            for (uint32_t g = 0; g < get_u32(file, font + 40); ++g) {
                const uint32_t glyph = get_u32(file, font + 44 + 4 * g);
                auto field = [&](uint32_t at) { return int16_t(get_u32(file, glyph + at) & 0xFFFF); };
                regions.push_back({"glyph " + std::string(1, char(field(0))), field(2), field(4), field(6), field(8), true});
            }
        }
        const uint32_t txtr = datafile::mutate::find_chunk(file, "TXTR");
        ASSERT_NE(txtr, 0u);
        const uint32_t record = get_u32(file, txtr + 4);
        const uint32_t size = get_u32(file, record + 8), png = get_u32(file, record + 24);
        ASSERT_LE(size_t(png) + size, file.size());
        pixels = ReadPNG(file.data() + png, int(size), &width, &height, false);
        ASSERT_NE(pixels, nullptr);
    }
    uint32_t At(int32_t x, int32_t y) const {
        const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    std::vector<uint8_t> file;
    std::vector<Region> regions;
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
};

// Frames of every kind of edge: outlined placeholders in shades and sizes that share shelves, a
// shape clear at its corners, a light and a screen pass whose edges change along their length;
// and a font's glyphs, inked to their sides.
TEST_F(TexturePage, FramesAreRingedByTheirOwnEdgeAndGlyphsByClearPage) {
    Write({{"sprites", "0 spr_a size=16x16 origin=8,8 frames=3 colour=#102030\n"
                       "1 spr_tall size=8x64 colour=#405060\n"
                       "2 spr_round size=24x12 mask=ellipse colour=#708090\n"
                       "3 spr_rise size=20x20 light=rise colour=#FFC080\n"
                       "4 spr_fade size=32x16 screen=fade\n"},
           {"objects", "0 obj_a sprite=spr_a\n"},
           {"rooms", "0 rm_one size=320x240\n"},
           {"fonts", "0 fnt_a file=DejaVuSans.ttf size=20 range=65,70\n"}});
    ASSERT_EQ(regions.size(), 3u + 4u + 6u);
    for (const Region& r : regions) {
        SCOPED_TRACE(r.what);
        ASSERT_GT(r.w, 0);
        ASSERT_GT(r.h, 0);
        // The ring lies on the page.
        ASSERT_GE(r.x, 1);
        ASSERT_GE(r.y, 1);
        ASSERT_LE(r.x + r.w + 1, width);
        ASSERT_LE(r.y + r.h + 1, height);
        int32_t inked = 0, wrong = 0;
        for (int32_t v = -1; v <= r.h; ++v)
            for (int32_t u = -1; u <= r.w; ++u) {
                if (u >= 0 && u < r.w && v >= 0 && v < r.h) continue;
                const uint32_t ring = At(r.x + u, r.y + v);
                const uint32_t edge = At(r.x + std::clamp(u, 0, r.w - 1), r.y + std::clamp(v, 0, r.h - 1));
                wrong += ring != (r.glyph ? 0u : edge);
                inked += (edge >> 24) != 0;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(inked, 0);  // every frame and glyph here has ink on its edge: its ring tells
    }
    // No ring reaches into another rectangle or another ring.
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const Region &a = regions[i], &b = regions[j];
            if (a.x == b.x && a.y == b.y) continue;  // identical frames share one region
            EXPECT_TRUE(a.x + a.w + 1 <= b.x - 1 || b.x + b.w + 1 <= a.x - 1 || a.y + a.h + 1 <= b.y - 1 ||
                        b.y + b.h + 1 <= a.y - 1)
                << a.what << " against " << b.what;
        }
}

}  // namespace
