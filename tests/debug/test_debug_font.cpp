// The overlay's fonts through FreeType: a sound font is read and builds; damaged ones are refused
// with FreeType's reason, and damage FreeType reads around still builds; no mutation of a sound font
// that the reading lets through can make the atlas fail or read outside the file (run under the
// sanitizers); and the glyph images' area is what the atlas places.
#include <gtest/gtest.h>
#include <imgui.h>

#include <random>
#include <string>
#include <vector>

#include "Debug_OverlayFont.h"
#include "TrueTypeSample.h"

namespace {

using namespace ttsample;

constexpr float kPixels = 16;

DebugFontReading Read(const std::vector<uint8_t>& font, uint32_t last = 0x1FF) {
    return DebugFont_Read(font.data(), font.size(), kPixels, 0x20, last);
}

// Builds an atlas of the font's glyphs 0x100-0x101 as the overlay does; the glyphs it made.
int BuildGlyphs(const std::vector<uint8_t>& font) {
    static const ImWchar range[] = {0x100, 0x101, 0};
    ImFontAtlas atlas;
    DebugFont_UseFreeType(&atlas);
    void* copy = IM_ALLOC(font.size());
    std::memcpy(copy, font.data(), font.size());
    ImFont* f = atlas.AddFontFromMemoryTTF(copy, int(font.size()), kPixels, nullptr, range);
    if (!atlas.Build()) return -1;
    int glyphs = 0;
    for (ImWchar c : {ImWchar(0x100), ImWchar(0x101)}) glyphs += f->FindGlyphNoFallback(c) != nullptr;
    return glyphs;
}

std::vector<uint8_t> With(void (*change)(Tables&)) {
    Tables t = SampleTables();
    change(t);
    return Assemble(t);
}

TEST(OverlayFont, TheSampleFontIsReadAndBuildsBothGlyphs) {
    const std::vector<uint8_t> font = Sample();
    const DebugFontReading reading = Read(font);
    EXPECT_EQ(reading.refusal, "");
    EXPECT_EQ(BuildGlyphs(font), 2);
    // Two squares of half and seven tenths of the font's height, each with the atlas's padding.
    EXPECT_GE(reading.atlasPixels, 2u * 9 * 12);
    EXPECT_LE(reading.atlasPixels, 2u * 11 * 14);
}

// A collection's first font is the one read, as the atlas reads it.
TEST(OverlayFont, TheFirstFontOfACollectionIsRead) {
    const std::vector<uint8_t> font = Collection(Sample());
    EXPECT_EQ(Read(font).refusal, "");
    EXPECT_EQ(BuildGlyphs(font), 2);
}

TEST(OverlayFont, DamagedFontsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> font;
        const char* why;
    };
    std::vector<uint8_t> cut = Sample();
    cut.resize(cut.size() - 40);
    const Case cases[] = {
        {"too short", {0, 1, 0, 0}, "the font does not open: invalid stream operation"},
        {"too large", std::vector<uint8_t>(kDebugFontMaxBytes + 1), "font file too large"},
        {"CFF outlines without their table", Assemble(SampleTables(), 0x4F54544F), "the font does not open: SFNT font table missing"},
        {"collection header on a font", Assemble(SampleTables(), 0x74746366), "the font does not open"},
        {"cut short", cut, "the font does not open: horizontal header (hhea) table missing"},
        {"loca format", With([](Tables& t) { t.head[51] = 2; }), "the font has no glyph from U+0020 to U+01FF"},
        {"no height", With([](Tables& t) { t.hhea[4] = 0xFF, t.hhea[5] = 0x00; }), "glyph U+0100 is out of proportion to the font's height"},
        {"contour end", With([](Tables& t) { t.glyf[11] = 200; }), "glyph U+0100 does not load: invalid outline"},
        {"instructions", With([](Tables& t) { t.glyf[13] = 30; }), "glyph U+0100 does not load: invalid outline"},
        {"part out of range", With([](Tables& t) { t.glyf[36 + 13] = 7; }), "glyph U+0101 does not load: invalid composite glyph"},
        {"part is itself", With([](Tables& t) { t.glyf[36 + 13] = 2; }), "glyph U+0101 does not load: invalid composite glyph"},
        {"part by points", With([](Tables& t) { t.glyf[36 + 11] = 1; }), "glyph U+0101 does not load: invalid composite glyph"},
        {"segment count", With([](Tables& t) { t.cmap[12 + 6 + 1] = 200; }), "the font has no Unicode character map"},
        {"map format", With([](Tables& t) { t.cmap[12 + 1] = 2; }), "the font has no Unicode character map"},
        {"no unicode map", With([](Tables& t) { t.cmap[5] = 1; }), "the font has no Unicode character map"},
        {"glyph list", With([](Tables& t) { t.cmap[12 + 28 + 1] = 100; }), "the font has no Unicode character map"},
        {"glyph outside", With([](Tables& t) { t.cmap[12 + 25] = 0x05; }), "the font has no glyph from U+0020 to U+01FF"},
        {"below glyph 0", With([](Tables& t) { t.cmap[12 + 24] = 0x80; }), "the font has no glyph from U+0020 to U+01FF"},
        {"a square twice the height", Squares(1, 2300), "glyph U+0100 is out of proportion to the font's height"},
    };
    for (const Case& c : cases) {
        const DebugFontReading reading = Read(c.font);
        EXPECT_NE(reading.refusal.find(c.why), std::string::npos) << c.name << ": " << reading.refusal;
    }
    // No glyph of the range asked for.
    EXPECT_EQ(Read(Sample(), 0xFF).refusal, "the font has no glyph from U+0020 to U+00FF");
}

// Damage FreeType reads around: the font is read and the atlas builds from it.
TEST(OverlayFont, DamageFreeTypeReadsAroundStillBuilds) {
    std::vector<uint8_t> outside = Sample();
    outside[12 + 16 * 1 + 8] = 0x7F;  // glyf's offset far past the end
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"table outside", outside},
        {"no glyf", With([](Tables& t) { t.glyf.clear(); })},
        {"head magic", With([](Tables& t) { t.head[12] = 0; })},
        {"metrics count", With([](Tables& t) { t.hhea[35] = 9; })},
        {"loca past glyf", With([](Tables& t) { t.loca[7] = 0x7F; })},
        {"loca backwards", With([](Tables& t) { t.loca[5] = 40; })},
        {"one-point contour", With([](Tables& t) { t.glyf[11] = 0; })},
        {"box inside out", With([](Tables& t) { t.glyf[36 + 2] = 0x10; })},
        {"box too large", With([](Tables& t) { t.glyf[8] = 0x70; })},
        {"contour kind", With([](Tables& t) { t.glyf[36 + 1] = 0xFE; })},
        {"search numbers", With([](Tables& t) { t.cmap[12 + 8 + 1] = 64; })},
        {"a square just under twice the height", Squares(1, 1990)},
    };
    for (const auto& [name, font] : cases) {
        EXPECT_EQ(Read(font).refusal, "") << name;
        EXPECT_GE(BuildGlyphs(font), 1) << name;
    }
}

// Mutations of the sample: changed bytes, changed numbers and cut files. Every one the reading
// passes is handed to the atlas and must build.
TEST(OverlayFont, MutatedFontsThatAreReadBuild) {
    const std::vector<uint8_t> sound = Sample();
    std::mt19937 random(53);
    int passed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> font = sound;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = random() % font.size();
            switch (random() % 3) {
            case 0: font[at] = uint8_t(random()); break;
            case 1: font[at] ^= uint8_t(1u << (random() % 8)); break;
            default: font[at] = uint8_t(font[at] + (random() % 2 ? 1 : 0xFF)); break;
            }
        }
        if (random() % 8 == 0) font.resize(random() % font.size());
        if (!Read(font).refusal.empty()) continue;
        ++passed;
        EXPECT_GE(BuildGlyphs(font), 0) << "round " << round;
    }
    EXPECT_GT(passed, 100);  // the mutations reach the atlas, not only the reading
}

}  // namespace
