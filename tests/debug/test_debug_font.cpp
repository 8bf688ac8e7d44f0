// The font check in front of the overlay's font loader: a sound font passes and builds; damaged
// ones are refused with their reason; and no mutation of a sound font that the check lets
// through can make the loader fail or read outside the file (run under the sanitizers).
#include <gtest/gtest.h>
#include <imgui.h>

#include <random>
#include <string>
#include <vector>

#include "Debug_FontCheck.h"
#include "TrueTypeSample.h"

namespace {

using namespace ttsample;

// Builds an atlas of the font's glyphs 0x100-0x101 as the overlay does; the glyphs it made.
int BuildGlyphs(const std::vector<uint8_t>& font) {
    static const ImWchar range[] = {0x100, 0x101, 0};
    ImFontAtlas atlas;
    void* copy = IM_ALLOC(font.size());
    std::memcpy(copy, font.data(), font.size());
    ImFont* f = atlas.AddFontFromMemoryTTF(copy, int(font.size()), 16.0f, nullptr, range);
    if (!atlas.Build()) return -1;
    int glyphs = 0;
    for (ImWchar c : {ImWchar(0x100), ImWchar(0x101)}) glyphs += f->FindGlyphNoFallback(c) != nullptr;
    return glyphs;
}

TEST(FontCheck, TheSampleFontPassesAndBuildsBothGlyphs) {
    const std::vector<uint8_t> font = Sample();
    std::string why;
    EXPECT_TRUE(Debug_CheckTrueType(font.data(), font.size(), &why)) << why;
    EXPECT_EQ(BuildGlyphs(font), 2);
}

TEST(FontCheck, DamagedFontsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> font;
        const char* why;
    };
    auto with = [](void (*change)(Tables&)) {
        Tables t = SampleTables();
        change(t);
        return Assemble(t);
    };
    std::vector<uint8_t> cut = Sample();
    cut.resize(cut.size() - 40);
    std::vector<uint8_t> outside = Sample();
    outside[12 + 16 * 1 + 8] = 0x7F;  // glyf's offset far past the end
    const Case cases[] = {
        {"too short", {0, 1, 0, 0}, "file too short for a font"},
        {"CFF outlines", Assemble(SampleTables(), 0x4F54544F), "not a TrueType font"},
        {"collection", Assemble(SampleTables(), 0x74746366), "not a TrueType font"},
        {"cut short", cut, "table out of range"},
        {"table outside", outside, "glyf table out of range"},
        {"no glyf", with([](Tables& t) { t.glyf.clear(); }), "glyph out of range"},
        {"head magic", with([](Tables& t) { t.head[12] = 0; }), "damaged head table"},
        {"loca format", with([](Tables& t) { t.head[51] = 2; }), "damaged head table"},
        {"no height", with([](Tables& t) { t.hhea[4] = 0xFF, t.hhea[5] = 0x00; }), "the font has no height"},
        {"metrics count", with([](Tables& t) { t.hhea[35] = 9; }), "damaged hmtx table"},
        {"loca past glyf", with([](Tables& t) { t.loca[7] = 0x7F; }), "glyph out of range"},
        {"loca backwards", with([](Tables& t) { t.loca[5] = 40; }), "glyph out of range"},
        {"contour end", with([](Tables& t) { t.glyf[11] = 200; }), "glyph cut short"},
        {"one-point contour", with([](Tables& t) { t.glyf[11] = 0; }), "glyph contours out of order"},
        {"instructions", with([](Tables& t) { t.glyf[13] = 30; }), "glyph cut short"},
        {"box inside out", with([](Tables& t) { t.glyf[36 + 2] = 0x10; }), "glyph box out of proportion"},
        {"box too large", with([](Tables& t) { t.glyf[8] = 0x70; }), "glyph box out of proportion"},
        {"part out of range", with([](Tables& t) { t.glyf[36 + 13] = 7; }), "glyph part out of range"},
        {"part is itself", with([](Tables& t) { t.glyf[36 + 13] = 2; }), "glyph contains itself"},
        {"part by points", with([](Tables& t) { t.glyf[36 + 11] = 1; }), "glyph part placed by points"},
        {"contour kind", with([](Tables& t) { t.glyf[36 + 1] = 0xFE; }), "glyph kind not supported"},
        {"search numbers", with([](Tables& t) { t.cmap[12 + 8 + 1] = 64; }), "search numbers"},
        {"segment count", with([](Tables& t) { t.cmap[12 + 6 + 1] = 200; }), "segments out of range"},
        {"map format", with([](Tables& t) { t.cmap[12 + 1] = 2; }), "format not supported"},
        {"no unicode map", with([](Tables& t) { t.cmap[5] = 1; }), "no Unicode character map"},
        {"glyph outside", with([](Tables& t) { t.cmap[12 + 25] = 0x05; }), "names a glyph the font does not have"},
        {"below glyph 0", with([](Tables& t) { t.cmap[12 + 24] = 0x80; }), "names a glyph the font does not have"},
        {"glyph list", with([](Tables& t) { t.cmap[12 + 28 + 1] = 100; }), "glyph list out of range"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Debug_CheckTrueType(c.font.data(), c.font.size(), &why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
}

// Mutations of the sample: changed bytes, changed numbers and cut files. Every one the check
// passes is handed to the loader and must build.
TEST(FontCheck, MutatedFontsThatPassTheCheckBuild) {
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
        std::string why;
        if (!Debug_CheckTrueType(font.data(), font.size(), &why)) continue;
        ++passed;
        EXPECT_GE(BuildGlyphs(font), 0) << "round " << round;
    }
    EXPECT_GT(passed, 100);  // the mutations reach the loader, not only the check
}

}  // namespace
