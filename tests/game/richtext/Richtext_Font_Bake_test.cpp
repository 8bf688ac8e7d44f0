// The rich-text library's font bakes over the game's own data file and its bake shaders: packing
// on the new page, the rewritten glyph grid, the drawing state left as found, the wrappers'
// paddings and the pixels an outline bake draws.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace font_bake_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::LibraryMessage;

txl::Builtin kDsMapFindValue{"ds_map_find_value"}, kDsMapExists{"ds_map_exists"}, kDsMapSet{"ds_map_set"},
    kDsGridGet{"ds_grid_get"}, kDsGridSet{"ds_grid_set"}, kArrayGet{"array_get"}, kSpriteGetUvs{"sprite_get_uvs"},
    kSpriteGetTexture{"sprite_get_texture"}, kSpriteGetWidth{"sprite_get_width"}, kSpriteExists{"sprite_exists"},
    kSurfaceCreate{"surface_create"}, kSurfaceFree{"surface_free"}, kSurfaceSetTarget{"surface_set_target"},
    kSurfaceResetTarget{"surface_reset_target"}, kSurfaceGetTarget{"surface_get_target"},
    kSurfaceGetPixelExt{"surface_getpixel_ext"}, kDrawClearAlpha{"draw_clear_alpha"},
    kDrawRectangle{"draw_rectangle"}, kDrawSetColour{"draw_set_colour"}, kDrawSprite{"draw_sprite"},
    kSpriteCreateFromSurface{"sprite_create_from_surface"}, kGpuGetBlend{"gpu_get_blendenable"},
    kGpuSetBlend{"gpu_set_blendenable"}, kGpuGetFilter{"gpu_get_tex_filter"}, kGpuSetFilter{"gpu_set_tex_filter"},
    kShaderCurrent{"shader_current"};

Value FontMap() { return scr::__zuduraze_get_font_data_map(); }
Instance Record(const char* name) { return rt::Obj(kDsMapFindValue({FontMap(), name})); }
Value Cell(const char* font, int column, int row) { return kDsGridGet({Record(font)[v::__glyph_data_grid], column, row}); }
// An opaque white square of the size on a sprite of its own, drawn on a surface.
Value SquareSprite(int size) {
    const Value surface = kSurfaceCreate({size, size});
    kSurfaceSetTarget(surface);
    kDrawClearAlpha({0, 0});
    kDrawSetColour(0xFFFFFF);
    kDrawRectangle({0, 0, size - 1, size - 1, false});
    kSurfaceResetTarget();
    const Value sprite = kSpriteCreateFromSurface({surface, 0, 0, size, size, false, false, 0, 0});
    kSurfaceFree(surface);
    return sprite;
}

struct Glyph {
    int code;
    double width, height;
    bool textured = true;
};

// A font made by hand whose glyphs all show the sprite's frame.
void MakeFont(const char* name, const Value& sprite, const std::vector<Glyph>& glyphs) {
    Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, int(glyphs.size()), false}));
    const Value grid = record[v::__glyph_data_grid], uvs = kSpriteGetUvs({sprite, 0});
    for (int i = 0; i < int(glyphs.size()); ++i) {
        const Glyph& g = glyphs[size_t(i)];
        kDsMapSet({record[v::__glyphs_map], g.code, i});
        const double values[] = {0, double(g.code), 4, 1, 2, g.width, g.height, 20, g.width + 1, 0, 1};
        for (int row = 1; row <= rt::kGlyphScale; ++row) kDsGridSet({grid, i, row, values[row]});
        kDsGridSet({grid, i, rt::kGlyphTexture, g.textured ? kSpriteGetTexture({sprite, 0}) : Value()});
        for (int k = 0; k < 4; ++k)  // left, top, right, bottom into rows 12, 14, 13, 15
            kDsGridSet({grid, i, k == 0 ? rt::kGlyphUvLeft : k == 1 ? rt::kGlyphUvTop : k == 2 ? rt::kGlyphUvRight : rt::kGlyphUvBottom,
                        kArrayGet({uvs, k})});
    }
    record[v::__height] = 20;
}

// Where a baked column's texture coordinates put it on its page, in pixels (left, top, right, bottom).
std::vector<double> PagePixels(const char* font, int column, double page) {
    const Value uvs = kSpriteGetUvs({Record(font)[v::__source_sprite], 0});
    const double ul = kArrayGet({uvs, 0}).Real(), vt = kArrayGet({uvs, 1}).Real(), ur = kArrayGet({uvs, 2}).Real(),
                 vb = kArrayGet({uvs, 3}).Real();
    auto u = [&](int row) { return (Cell(font, column, row).Real() - ul) / (ur - ul) * page; };
    auto v = [&](int row) { return (Cell(font, column, row).Real() - vt) / (vb - vt) * page; };
    return {u(rt::kGlyphUvLeft), v(rt::kGlyphUvTop), u(rt::kGlyphUvRight), v(rt::kGlyphUvBottom)};
}

class RichtextFontBake : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        square = SquareSprite(4);
    }
    void Bake(const char* source, const char* name, const std::vector<Value>& tail) {
        std::vector<Value> args = {source, name, 0};
        args.insert(args.end(), tail.begin(), tail.end());
        scr::zuduraze_font_bake_shader({args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                        args[9], args[10]});
    }
    PixelGameWorld world;  // the outline test reads the baked pixels back
    Value square;
};

TEST_F(RichtextFontBake, CellsWrapOnTheRightEdgeAndFailOnTheBottomEdge) {
    // border 2, no padding, page 64: cells are (w + 2) x (h + 2).
    MakeFont("src", square, {{65, 30, 10}, {66, 30, 10}, {67, 61, 4}, {68, 5, 5}, {69, 3, 3, false}});
    Bake("src", "baked", {2, 0, 0, 0, 0, 0, false, 64});
    struct Case {
        int column;
        std::vector<double> pixels;
    };
    // A: at the origin. B: 32 + 32 = 64 ends on the edge, so it wraps to the row below (12).
    // C: 63 wide, wraps from x = 32 to y = 24 and runs past nothing; D wraps again below it.
    for (const Case& c : {Case{0, {0, 0, 30, 10}}, Case{1, {0, 12, 30, 22}}, Case{2, {0, 24, 61, 28}},
                          Case{3, {0, 30, 5, 35}}}) {
        const std::vector<double> got = PagePixels("baked", c.column, 64);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.pixels[k], 1e-6) << "column " << c.column << " edge " << k;
    }
    EXPECT_EQ(kSpriteGetWidth(Record("baked")[v::__source_sprite]).Int(), 64);

    // 62 + 2 ends exactly on the bottom edge.
    MakeFont("tall", square, {{65, 4, 62}});
    EXPECT_EQ(LibraryMessage(ErrorOf([&] { Bake("tall", "tall_baked", {2, 0, 0, 0, 0, 0, false, 64}); })),
              "No space left on 64x64 texture page\nPlease increase the size of the texture page");
    EXPECT_TRUE(kDsMapExists({FontMap(), "tall_baked"}).Truthy());
    EXPECT_TRUE(Value(Record("tall_baked")[v::__source_sprite]).IsUndefined());

    // An undefined page size is 2048.
    MakeFont("small", square, {{65, 4, 4}});
    Bake("small", "small_baked", {2, 0, 0, 0, 0, 0, false, Value()});
    EXPECT_EQ(kSpriteGetWidth(Record("small_baked")[v::__source_sprite]).Int(), 2048);
}

TEST_F(RichtextFontBake, TheGridGrowsByThePaddingAndDrawsFromTheNewPage) {
    MakeFont("src", square, {{65, 4, 4}, {66, 6, 3, false}});
    // border 2, paddings left 1, top 2, right 3, bottom 4, separation +5, smooth.
    Bake("src", "baked", {2, 1, 2, 3, 4, 5, true, 32});
    const Value page = kSpriteGetTexture({Record("baked")[v::__source_sprite], 0});
    struct Row {
        int row;
        double before, added;
    };
    for (int column = 0; column < 2; ++column) {
        const double width = column == 0 ? 4 : 6, height = column == 0 ? 4 : 3;
        for (const Row& r : {Row{rt::kGlyphXOffset, 1, -1}, Row{rt::kGlyphYOffset, 2, -2}, Row{rt::kGlyphWidth, width, 4},
                             Row{rt::kGlyphHeight, height, 6}, Row{rt::kGlyphLineHeight, 20, 6},
                             Row{rt::kGlyphAdvance, width + 1, 5}})
            EXPECT_EQ(Cell("baked", column, r.row).Real(), r.before + r.added) << column << " row " << r.row;
        EXPECT_TRUE(Cell("baked", column, rt::kGlyphTexture) == page);
        EXPECT_TRUE(Cell("baked", column, rt::kGlyphBilinear).Truthy());
    }
    // The packed glyph's area covers glyph and padding, not the border.
    const std::vector<double> got = PagePixels("baked", 0, 32);
    const std::vector<double> want = {0, 0, 8, 10};
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;
    // The source and its height stay as they were; styles are not copied.
    EXPECT_EQ(Cell("src", 0, rt::kGlyphWidth).Real(), 4);
    EXPECT_EQ(Value(Record("baked")[v::__height]).Real(), 20);
}

TEST_F(RichtextFontBake, DrawingStateIsLeftAsFound) {
    MakeFont("src", square, {{65, 4, 4}});
    for (const bool filter : {false, true}) {
        kGpuSetFilter(filter);
        Bake("src", filter ? "baked_a" : "baked_b", {2, 1, 1, 1, 1, 1, !filter, 16});
        EXPECT_EQ(kGpuGetFilter().Truthy(), filter);
        EXPECT_TRUE(kGpuGetBlend().Truthy());
        EXPECT_EQ(kShaderCurrent().Int(), -1);
        EXPECT_EQ(kSurfaceGetTarget().Int(), -1);
    }
}

TEST_F(RichtextFontBake, WrappersPadForTheirEffect) {
    MakeFont("src", square, {{65, 4, 4}});
    struct Case {
        const char* name;
        double left, top, right, bottom, separation;
    };
    scr::zuduraze_font_bake_outline_4dir({"src", "o4", 0x0000FF, false, 64});
    scr::zuduraze_font_bake_outline_8dir({"src", "o8", "c_red", false, 64});
    scr::zuduraze_font_bake_outline_8dir_2px({"src", "o8_2", 0x00FF00, true, 64});
    scr::zuduraze_font_bake_shadow({"src", "shadow", 3, -2, 0, 0.5, 1, false});
    scr::zuduraze_font_bake_shadow({"src", "flat", 0, 0, 0, 0.5, 0, false});
    for (const Case& c : {Case{"o4", 1, 1, 1, 1, 1}, Case{"o8", 1, 1, 1, 1, 1}, Case{"o8_2", 2, 2, 2, 2, 2},
                          Case{"shadow", 0, 2, 3, 0, 1}, Case{"flat", 0, 0, 0, 0, 0}}) {
        EXPECT_EQ(Cell(c.name, 0, rt::kGlyphXOffset).Real(), 1 - c.left) << c.name;
        EXPECT_EQ(Cell(c.name, 0, rt::kGlyphYOffset).Real(), 2 - c.top) << c.name;
        EXPECT_EQ(Cell(c.name, 0, rt::kGlyphWidth).Real(), 4 + c.left + c.right) << c.name;
        EXPECT_EQ(Cell(c.name, 0, rt::kGlyphHeight).Real(), 4 + c.top + c.bottom) << c.name;
        EXPECT_EQ(Cell(c.name, 0, rt::kGlyphAdvance).Real(), 5 + c.separation) << c.name;
    }
    EXPECT_EQ(kSpriteGetWidth(Record("shadow")[v::__source_sprite]).Int(), 2048);
}

TEST_F(RichtextFontBake, InputErrorsComeBeforeAnythingIsMade) {
    MakeFont("src", square, {{65, 4, 4}});
    Instance msdf = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {"msdf", 1, true}));
    (void)msdf;
    struct Case {
        Value source, name, colour;
        const char* message;
    };
    const Case cases[] = {
        {1, "x", 0, "Fonts should be specified using their name as a string.\n(Input was an invalid datatype)"},
        {"src", 2, 0, "Fonts should be specified using their name as a string.\n(Input was an invalid datatype)"},
        {"src", "src", 0, "Source font and new font cannot share the same name"},
        {"nope", "x", 0, "Source font \"nope\" not found\n\"x\" will not be available"},
        {"msdf", "x", 0, "Source font cannot be an MSDF font"},
        {"src", "x", "no_colour", "Colour \"no_colour\" not recognised"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryMessage(ErrorOf([&] { scr::zuduraze_font_bake_outline_4dir({c.source, c.name, c.colour, false}); })),
                  c.message);
        EXPECT_FALSE(kDsMapExists({FontMap(), "x"}).Truthy()) << c.message;
    }
}

// One glyph, a 4x4 white square, outlined in four directions: the glyph stays white, its four
// sides gain a red edge one pixel wide, and the corners and the border stay clear.
TEST_F(RichtextFontBake, AnOutlineBakeDrawsTheOutlineAroundTheGlyph) {
    MakeFont("src", square, {{65, 4, 4}});
    scr::zuduraze_font_bake_outline_4dir({"src", "outlined", 0x0000FF, false, 16});
    const Value sprite = Record("outlined")[v::__source_sprite];
    ASSERT_TRUE(kSpriteExists(sprite).Truthy());
    const Value target = kSurfaceCreate({16, 16});
    // The shader's texel size comes from the glyph surface's texture.
    EXPECT_EQ(bi::texture_get_texel_width(bi::surface_get_texture(target)).Real(), 1.0 / 16);
    kSurfaceSetTarget(target);
    kDrawClearAlpha({0, 0});
    kGpuSetBlend(false);
    kDrawSprite({sprite, 0, 0, 0});
    kGpuSetBlend(true);
    kSurfaceResetTarget();
    auto pixel = [&](int x, int y) { return uint32_t(kSurfaceGetPixelExt({target, x, y}).Int64()); };
    std::string map;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t abgr = pixel(x, y);
            map += (abgr >> 24) == 0 ? '.' : (abgr & 0xFFFFFF) == 0xFFFFFF ? 'W' : (abgr & 0xFFFFFF) == 0x0000FF ? 'R' : '?';
        }
        map += '\n';
    }
    EXPECT_EQ(map,
              ".RRRR...\n"
              "RWWWWR..\n"
              "RWWWWR..\n"
              "RWWWWR..\n"
              "RWWWWR..\n"
              ".RRRR...\n"
              "........\n"
              "........\n");
    kSurfaceFree(target);
}

}  // namespace font_bake_test
