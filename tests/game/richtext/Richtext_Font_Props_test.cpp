// The rich-text library's run-time font calls over the game's own data file: glyph and kerning
// properties, composite fonts, deletion and duplication, and the retired font calls.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace font_props_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// Runs the font calls and then reads their effect straight from the library's own data rather than
// through the calls alone. A font name leads to a record in the font map, the record's glyph map
// turns a character code into a column, and the column and a property row pick a cell of the glyph
// grid. Every test boots a world with two standard fonts of known height and adds hand-made or
// composite fonts as it needs them. Steps within a test often build on each other, so their order
// matters.
txl::Builtin kDsMapFindValue{"ds_map_find_value"}, kDsMapExists{"ds_map_exists"}, kDsMapSet{"ds_map_set"},
    kDsMapSize{"ds_map_size"}, kDsGridGet{"ds_grid_get"}, kDsGridSet{"ds_grid_set"}, kDsGridWidth{"ds_grid_width"},
    kDsGridResize{"ds_grid_resize"}, kDsExists{"ds_exists"}, kArrayCreate{"array_create"}, kArrayGet{"array_get"},
    kArrayLength{"array_length"}, kArrayPush{"array_push"}, kAssetGetIndex{"asset_get_index"},
    kSpriteDuplicate{"sprite_duplicate"}, kSpriteExists{"sprite_exists"}, kSpriteGetTexture{"sprite_get_texture"};

Value FontMap() { return scr::__zuduraze_get_font_data_map(); }
Instance Record(const char* name) { return rt::Obj(kDsMapFindValue({FontMap(), name})); }
// A column is a position in the grid and has no fixed relation to the code. Use HasGlyph first
// where the code may be absent.
Value Column(const char* font, int code) { return kDsMapFindValue({Record(font)[v::__glyphs_map], code}); }
double Cell(const char* font, int code, int row) {
    Instance record = Record(font);
    return kDsGridGet({record[v::__glyph_data_grid], Column(font, code), row}).Real();
}
// Counts grid columns, not glyphs: a composite has a column before it has any glyph, and deleted
// glyphs leave theirs behind.
int Width(const char* font) { return kDsGridWidth(Record(font)[v::__glyph_data_grid]).Int(); }
// The height held on the font's record, which is separate from the line height row of each glyph
// and can differ from it.
double Height(const char* font) { return Value(Record(font)[v::__height]).Real(); }
bool HasGlyph(const char* font, int code) { return kDsMapExists({Record(font)[v::__glyphs_map], code}).Truthy(); }
// Builds an array of the game's own kind, which the font calls read as a range: first code, last
// code.
Value Array(std::initializer_list<Value> items) {
    Value made = kArrayCreate(0);
    for (const Value& item : items) kArrayPush({made, item});
    return made;
}
template <typename Call>
std::string MessageOf(Call call) {
    // Runs the call, takes the text of the error it raises and reduces it to the library's
    // message, so that tests can compare whole messages.
    return richtext_test::LibraryMessage(ErrorOf(call));
}

// A font made by hand: glyphs for the codes, each with its code as width, its own column as
// separation, the height as height and font height, and the texture given.
void MakeFont(const char* name, const Value& msdf, const Value& pxrange, std::vector<int> codes, double height,
              const Value& texture = Value()) {
    // Constructing the record also files it in the font map under its name; nothing else here does
    // so, yet the tests find the font by name afterwards.
    Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, int(codes.size()), msdf}));
    record[v::__msdf_pxrange] = pxrange;
    for (int i = 0; i < int(codes.size()); ++i) {
        const Value grid = record[v::__glyph_data_grid];
        kDsMapSet({record[v::__glyphs_map], codes[i], i});
        kDsGridSet({grid, i, rt::kGlyphUnicode, codes[i]});
        kDsGridSet({grid, i, rt::kGlyphWidth, codes[i]});
        kDsGridSet({grid, i, rt::kGlyphHeight, height});
        kDsGridSet({grid, i, rt::kGlyphLineHeight, height});
        // The second glyph gets 101, for example, so an advance also tells which column it came
        // from.
        kDsGridSet({grid, i, rt::kGlyphAdvance, 100 + i});
        kDsGridSet({grid, i, rt::kGlyphTexture, texture});
    }
    // Kept equal to the line height rows, as the library keeps them when the height of the space
    // is set.
    record[v::__height] = height;
}

class RichtextFontProps : public ::testing::Test {
protected:
    // Setting the height of the space sets the line height of every glyph and of the font, so one
    // call for each font is enough. The composite tests rely on 20 and 12 being different.
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        // The two standard fonts, at heights 20 and 12.
        scr::zuduraze_glyph_set({"fnt_demo", " ", rt::kGlyphHeight, 20});
        scr::zuduraze_glyph_set({"zuduraze_fallback_font", " ", rt::kGlyphHeight, 12});
    }
    GameWorld world;
};

// ---- Glyph and kerning properties ----

TEST_F(RichtextFontProps, GlyphGetTakesCodesOrFirstCharacters) {
    const double advance = Cell("fnt_demo", 65, rt::kGlyphAdvance);
    // "AB" counts as its first character, so all three forms reach the glyph with code 65.
    for (const Value& character : {Value("A"), Value(65), Value("AB")})
        EXPECT_EQ(scr::zuduraze_glyph_get({"fnt_demo", character, rt::kGlyphAdvance}).Real(), advance);
    EXPECT_EQ(Text(scr::zuduraze_glyph_get({"fnt_demo", 66, rt::kGlyphCharacter})), "B");
    struct Case {
        Value character;
        const char* message;
    };
    // 19968 and the three UTF-8 bytes are the same character, U+4E00. The message repeats the form
    // the caller used, so the two texts differ.
    for (const Case& c : {Case{19968, "Character \"19968\" not found for font \"fnt_demo\""},
                          Case{"\xE4\xB8\x80", "Character \"\xE4\xB8\x80\" not found for font \"fnt_demo\""}}) {
        EXPECT_EQ(MessageOf([&] { scr::zuduraze_glyph_get({"fnt_demo", c.character, 5}); }), c.message);
        EXPECT_EQ(MessageOf([&] { scr::zuduraze_glyph_set({"fnt_demo", c.character, 5, 1}); }), c.message);
    }
    EXPECT_EQ(MessageOf([&] { scr::zuduraze_glyph_get({"no_font", "A", 5}); }), "Font \"no_font\" not recognised");
}

TEST_F(RichtextFontProps, OneGlyphSetsMirrorTheSpaceAndItsHeight) {
    // One step of the sequence below: what to set, what the call returns and which row must follow
    // it.
    struct Case {
        Value character;
        int row;
        double value;
        bool relative;
        double returned;
        int mirrorRow;  // -1: nothing mirrored
    };
    // The cases run in order on one font and build on each other. Setting the width of the space
    // to 12 also makes its advance 12; advance 8 then makes the width 8, and adding 2 makes both
    // 10. "A" goes to 40 and then, by -5, to 35, with its advance untouched.
    const Case cases[] = {
        {" ", rt::kGlyphWidth, 12, false, 12, rt::kGlyphAdvance},
        {32, rt::kGlyphAdvance, 8, false, 8, rt::kGlyphWidth},
        {" ", rt::kGlyphAdvance, 2, true, 10, rt::kGlyphWidth},
        {" ", rt::kGlyphXOffset, 3, false, 3, -1},
        {"A", rt::kGlyphWidth, 40, false, 40, -1},
        {"A", rt::kGlyphWidth, -5, true, 35, -1},
    };
    for (const Case& c : cases) {
        // The number 32 turns into the text "32", not "A", so both forms of the space give 32.
        const int code = Text(c.character) == "A" ? 65 : 32;
        // Read before the call, since a case without a mirrored row has to show that the advance
        // did not move.
        const double advanceBefore = Cell("fnt_demo", code, rt::kGlyphAdvance);
        EXPECT_EQ(scr::zuduraze_glyph_set({"fnt_demo", c.character, c.row, c.value, c.relative}).Real(), c.returned);
        EXPECT_EQ(Cell("fnt_demo", code, c.row), c.returned);
        if (c.mirrorRow >= 0) {
            EXPECT_EQ(Cell("fnt_demo", code, c.mirrorRow), c.returned) << c.row;
        } else {
            EXPECT_EQ(Cell("fnt_demo", code, rt::kGlyphAdvance), advanceBefore);
        }
    }
    // Height and font height of the space both set both rows, every glyph's font height and the font's.
    for (const int row : {rt::kGlyphHeight, rt::kGlyphLineHeight}) {
        // Each row gives a different value, so the second pass cannot succeed on what the first
        // one left. The line height row is 7, which leaves the font at 37 for the checks further
        // down.
        const double value = 30 + row;
        scr::zuduraze_glyph_set({"fnt_demo", " ", row, value});
        EXPECT_EQ(Cell("fnt_demo", 32, rt::kGlyphHeight), value);
        for (const int code : {32, 65, 126}) EXPECT_EQ(Cell("fnt_demo", code, rt::kGlyphLineHeight), value);
        EXPECT_EQ(Height("fnt_demo"), value);
    }
    // A glyph other than the space leaves the font's height alone.
    scr::zuduraze_glyph_set({"fnt_demo", "A", rt::kGlyphHeight, 99});
    EXPECT_EQ(Height("fnt_demo"), 37);
    EXPECT_EQ(Cell("fnt_demo", 66, rt::kGlyphLineHeight), 37);
}

TEST_F(RichtextFontProps, EveryGlyphSetsChangeEachColumnThenMirrorTheSpace) {
    // Holds the expected advance of the codes 32 to 126, with the space at index 0.
    std::vector<double> advances;
    for (int code = 32; code < 127; ++code) advances.push_back(Cell("fnt_demo", code, rt::kGlyphAdvance));
    // -3 and "all" both mean every glyph. Each pass adds 1, so the advances end 2 higher, and the
    // call returns undefined because there is no single new value to give.
    for (const Value& all : {Value(-3), Value("all")}) {
        EXPECT_TRUE(scr::zuduraze_glyph_set({"fnt_demo", all, rt::kGlyphAdvance, 1, true}).IsUndefined());
        for (double& a : advances) a += 1;
    }
    for (int code = 32; code < 127; ++code) EXPECT_EQ(Cell("fnt_demo", code, rt::kGlyphAdvance), advances[code - 32]);
    // The mirroring also happens when all glyphs are set: the width of the space takes its new
    // advance.
    EXPECT_EQ(Cell("fnt_demo", 32, rt::kGlyphWidth), advances[0]);

    // Setting the height of all glyphs includes the space, so line heights and the font's height
    // follow as well.
    scr::zuduraze_glyph_set({"fnt_demo", "all", rt::kGlyphHeight, 25});
    for (const int code : {32, 65, 90}) {
        EXPECT_EQ(Cell("fnt_demo", code, rt::kGlyphHeight), 25);
        EXPECT_EQ(Cell("fnt_demo", code, rt::kGlyphLineHeight), 25);
    }
    EXPECT_EQ(Height("fnt_demo"), 25);

    // Without a space glyph the rows change and then the error comes.
    MakeFont("spaceless", false, Value(), {65, 66}, 10);
    EXPECT_EQ(MessageOf([] { scr::zuduraze_glyph_set({"spaceless", "all", rt::kGlyphWidth, 7}); }),
              "Space character not found for font \"spaceless\"");
    // The width was 66 before the call. The error does not undo the rows already written.
    EXPECT_EQ(Cell("spaceless", 66, rt::kGlyphWidth), 7);
}

// The first character fills the low sixteen bits of the key and the second the high ones, so "Q"
// then "Z" and "Z" then "Q" are separate pairs. A pair that was never set reads as 0.
TEST_F(RichtextFontProps, KerningPairsAreOrderedAndKeyedOnLowSixteenBits) {
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"fnt_demo", "Q", "Z"}).Real(), 0);
    EXPECT_EQ(scr::zuduraze_kerning_pair_set({"fnt_demo", "Q", "Z", -2}).Real(), -2);
    // Relative: -2 and -1 give -3. Characters and codes can be mixed within a pair, since both
    // come down to the code.
    EXPECT_EQ(scr::zuduraze_kerning_pair_set({"fnt_demo", "Q", 90, -1, true}).Real(), -3);
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"fnt_demo", 81, "Z"}).Real(), -3);
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"fnt_demo", "Z", "Q"}).Real(), 0);
    // The key the layout looks up: second code over first.
    EXPECT_EQ(kDsMapFindValue({Record("fnt_demo")[v::__kerning_map], 90 * 65536 + 81}).Real(), -3);
    // 0x10051 shares its low bits with "Q".
    scr::zuduraze_kerning_pair_set({"fnt_demo", 0x10051, "Z", 5});
    // The 5 written for 0x10051 has replaced the -3, because both codes keep 0x51, or 81, in their
    // low sixteen bits.
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"fnt_demo", "Q", "Z"}).Real(), 5);
    EXPECT_EQ(MessageOf([] { scr::zuduraze_kerning_pair_get({"nope", "A", "B"}); }), "Font \"nope\" not recognised");
}

// ---- Composite fonts ----

TEST_F(RichtextFontProps, SpecifiersNameCodesInOrderAndFillNewColumns) {
    // A string gives one range for each character and a number a range of one code. An array
    // passes through as it is, even when reversed, while undefined and a struct add nothing.
    const Value work = scr::__zuduraze_prepare_super_work_array(
        Array({"AB", 67, Array({68, 70}), Array({70, 68}), Value(), rt::NewStruct()}));
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < kArrayLength(work).Int(); ++i) {
        const Value range = kArrayGet({work, i});
        ranges.emplace_back(kArrayGet({range, 0}).Int(), kArrayGet({range, 1}).Int());
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{65, 65}, {66, 66}, {67, 67}, {68, 70}, {70, 68}}));

    scr::zuduraze_super_create("combo");
    // A new composite has one column that no code maps to, so its first glyph lands in column 1.
    EXPECT_EQ(Width("combo"), 1);
    EXPECT_EQ(kDsMapSize(Record("combo")[v::__glyphs_map]).Int(), 0);
    // Undefined means the kind is still open; the first copy settles it.
    EXPECT_TRUE(Value(Record("combo")[v::__msdf]).IsUndefined());
    scr::zuduraze_super_glyph_copy({"combo", "fnt_demo", false, "AB", 67, Array({68, 70}), Array({70, 68})});
    // Six codes, 65 to 70, plus the empty first column. The reversed range names only codes that
    // are already there, so it adds no column.
    EXPECT_EQ(Width("combo"), 7);
    for (int code = 65; code <= 70; ++code) {
        EXPECT_EQ(Column("combo", code).Int(), code - 64);
        EXPECT_EQ(Cell("combo", code, rt::kGlyphAdvance), Cell("fnt_demo", code, rt::kGlyphAdvance));
        // The copied glyph keeps the texture of its source, so the composite goes on drawing from
        // the other font's page.
        EXPECT_TRUE(kDsGridGet({Record("combo")[v::__glyph_data_grid], Column("combo", code), rt::kGlyphTexture}) ==
                    kDsGridGet({Record("fnt_demo")[v::__glyph_data_grid], Column("fnt_demo", code), rt::kGlyphTexture}));
    }
    EXPECT_FALSE(Value(Record("combo")[v::__msdf]).Truthy());
    // Needed beside the check above, because undefined is not truthy either: the kind must now be
    // known, and known to be false.
    EXPECT_FALSE(Value(Record("combo")[v::__msdf]).IsUndefined());
    // Kerning pairs stay with their fonts.
    scr::zuduraze_kerning_pair_set({"fnt_demo", "A", "B", 4});
    scr::zuduraze_super_glyph_copy_all({"combo", "fnt_demo", true});
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"combo", "A", "B"}).Real(), 0);

    // A missing code is logged and the rest copied.
    scr::zuduraze_super_glyph_copy({"combo", "fnt_demo", false, Array({0x4DFF, 0x4E00}), "~"});
    // 0x4E00 is 19968, which the log prints with four decimals. The copy goes on to "~", code 126,
    // after the warning.
    EXPECT_NE(world.Log().find("Zuduraze: Warning! Glyph 19968.0000 (\xE4\xB8\x80) not found in source font"), std::string::npos)
        << world.Log();
    EXPECT_TRUE(HasGlyph("combo", 126));
}

TEST_F(RichtextFontProps, OverwriteReplacesAGlyphInItsColumn) {
    scr::zuduraze_super_create("combo");
    scr::zuduraze_super_glyph_copy({"combo", "fnt_demo", false, "A"});
    // Gives the fallback font's "A" an advance that can be recognised in the composite.
    scr::zuduraze_glyph_set({"zuduraze_fallback_font", "A", rt::kGlyphAdvance, 77});
    const double first = Cell("combo", 65, rt::kGlyphAdvance);
    // If the two advances were equal, the checks below could not tell a kept glyph from a replaced
    // one.
    ASSERT_NE(first, 77);
    scr::zuduraze_super_glyph_copy({"combo", "zuduraze_fallback_font", false, "A"});
    EXPECT_EQ(Cell("combo", 65, rt::kGlyphAdvance), first);
    scr::zuduraze_super_glyph_copy({"combo", "zuduraze_fallback_font", true, "A"});
    EXPECT_EQ(Cell("combo", 65, rt::kGlyphAdvance), 77);
    // The replaced glyph stays in column 1 and the grid does not grow.
    EXPECT_EQ(Column("combo", 65).Int(), 1);
    EXPECT_EQ(Width("combo"), 2);
}

TEST_F(RichtextFontProps, CopyAllKeepsTheTallestHeightAndCopyOnlyWritesTheRow) {
    struct Case {
        bool all;
        double height;
        double row;
    };
    // The taller font is copied first. Copying all keeps 20 on the record and in the rows. Copying
    // a range leaves the record at 0 and sets the rows to 12, the height of the later source,
    // although overwrite is off and no glyph is replaced.
    for (const Case& c : {Case{true, 20, 20}, Case{false, 0, 12}}) {
        scr::zuduraze_super_create("combo");
        for (const char* source : {"fnt_demo", "zuduraze_fallback_font"}) {
            if (c.all) scr::zuduraze_super_glyph_copy_all({"combo", source, false});
            else scr::zuduraze_super_glyph_copy({"combo", source, false, Array({32, 126})});
        }
        EXPECT_EQ(Height("combo"), c.height) << c.all;
        // Starts at column 0, so the column without a glyph is held to the same line height.
        for (int column = 0; column < Width("combo"); ++column)
            ASSERT_EQ(kDsGridGet({Record("combo")[v::__glyph_data_grid], column, rt::kGlyphLineHeight}).Real(), c.row);
    }
}

TEST_F(RichtextFontProps, MsdfSourcesMixOnlyWithTheirKindAndRange) {
    MakeFont("msdf4", true, 4, {65, 66}, 30);
    MakeFont("msdf8", true, 8, {65, 66}, 30);
    MakeFont("msdf_norange", true, Value(), {65}, 30);
    scr::zuduraze_super_create("empty");
    scr::zuduraze_super_create("plain");
    scr::zuduraze_super_glyph_copy({"plain", "fnt_demo", false, "A"});
    struct Case {
        const char* target;
        const char* source;
        const char* message;
    };
    // A source must know its kind, the kinds must match, and MSDF fonts must also have a pxrange,
    // equal on both sides. The font "empty" never received a glyph, so its kind is still
    // undefined.
    const Case cases[] = {
        {"plain", "empty", "Cannot determine if the source font is an MSDF font. Please add glyphs to it"},
        {"plain", "msdf4", "Cannot mix standard/sprite fonts with MSDF fonts (target is not an MSDF font)"},
        {"msdf4", "fnt_demo", "Cannot mix standard/sprite fonts with MSDF fonts (source is not an MSDF font)"},
        {"msdf4", "msdf_norange", "Source font's MSDF pxrange must be defined before copying glyphs"},
        {"msdf4", "msdf8", "MSDF font pxrange must match (target = 4 vs. source = 8)"},
        {"plain", "no_font", "Font \"no_font\" not recognised"},
    };
    for (const Case& c : cases) {
        // Taken before the two failing calls to show that neither adds a column to the target.
        const int width = Width(c.target);
        EXPECT_EQ(MessageOf([&] { scr::zuduraze_super_glyph_copy({c.target, c.source, true, "B"}); }), c.message);
        EXPECT_EQ(MessageOf([&] { scr::zuduraze_super_glyph_copy_all({c.target, c.source, true}); }), c.message);
        EXPECT_EQ(Width(c.target), width) << c.source;
    }
    // Cleared, the composite takes the MSDF font's kind and range.
    scr::zuduraze_super_clear("plain");
    EXPECT_FALSE(HasGlyph("plain", 65));
    scr::zuduraze_super_glyph_copy({"plain", "msdf8", false, "B"});
    // Clearing also forgets the kind. "plain" held standard glyphs before and would have refused
    // this source.
    EXPECT_TRUE(Value(Record("plain")[v::__msdf]).Truthy());
    EXPECT_EQ(Value(Record("plain")[v::__msdf_pxrange]).Real(), 8);
    EXPECT_EQ(MessageOf([] { scr::zuduraze_super_clear("fnt_demo"); }), "Cannot clear non-superfont fonts");
}

TEST_F(RichtextFontProps, DeletingGlyphsKeepsColumns) {
    scr::zuduraze_super_create("combo");
    scr::zuduraze_super_glyph_copy({"combo", "fnt_demo", false, "ABC"});
    // Three forms of specifier in one call. The last range lies far above any character code and
    // has to end without touching a glyph.
    scr::zuduraze_super_glyph_delete({"combo", "B", Array({67, 67}), Array({1e15, 1e300})});
    EXPECT_FALSE(HasGlyph("combo", 66));
    EXPECT_FALSE(HasGlyph("combo", 67));
    EXPECT_TRUE(HasGlyph("combo", 65));
    // Three glyphs and the empty first column make 4, and deleting two of them leaves the width as
    // it was.
    EXPECT_EQ(Width("combo"), 4);
    scr::zuduraze_super_glyph_copy({"combo", "fnt_demo", false, "B"});
    // "B" used to be in column 2. A deleted glyph's column is not taken up again; the new copy is
    // appended.
    EXPECT_EQ(Column("combo", 66).Int(), 4);
    // A huge range ends at the last code a glyph can have.
    scr::zuduraze_super_glyph_delete({"combo", Array({-1e18, 1e18})});
    EXPECT_EQ(kDsMapSize(Record("combo")[v::__glyphs_map]).Int(), 0);
    // This call says "not found" where the glyph and kerning calls say "not recognised".
    EXPECT_EQ(MessageOf([] { scr::zuduraze_super_glyph_delete({"nope", "A"}); }), "Font \"nope\" not found");
    // Creating under a taken name gives the name a new, empty composite.
    scr::zuduraze_super_create("fnt_demo");
    EXPECT_EQ(Width("fnt_demo"), 1);
    EXPECT_TRUE(Value(Record("fnt_demo")[v::__superfont]).Truthy());
}

// ---- Deletion, duplication, retired calls ----

TEST_F(RichtextFontProps, DuplicatesCopyGlyphsAndShareKerning) {
    MakeFont("msdf4", true, 4, {65, 66}, 30);
    scr::zuduraze_font_duplicate({"msdf4", "msdf4_copy"});
    EXPECT_TRUE(Value(Record("msdf4_copy")[v::__msdf]).Truthy());
    EXPECT_EQ(Value(Record("msdf4_copy")[v::__msdf_pxrange]).Real(), 4);
    EXPECT_EQ(Text(Record("msdf4_copy")[v::__name]), "msdf4_copy");
    scr::zuduraze_glyph_set({"msdf4", "A", rt::kGlyphWidth, 1});
    // The hand-made "A" is 65 wide. The duplicate has a grid of its own, so changing the source to
    // 1 does not reach it.
    EXPECT_EQ(Cell("msdf4_copy", 65, rt::kGlyphWidth), 65);
    scr::zuduraze_kerning_pair_set({"msdf4", "A", "B", 3});
    // Kerning is the opposite case: both records use one map, so a pair set on the source shows in
    // the duplicate.
    EXPECT_EQ(scr::zuduraze_kerning_pair_get({"msdf4_copy", "A", "B"}).Real(), 3);

    EXPECT_EQ(MessageOf([] { scr::zuduraze_font_duplicate({"msdf4", "msdf4"}); }), "Font \"msdf4\" already exists");
    EXPECT_EQ(MessageOf([] { scr::zuduraze_font_duplicate({"nope", "x"}); }), "Font \"nope\" not recognised");
    // A duplication that fails leaves no font under the new name.
    EXPECT_FALSE(kDsMapExists({FontMap(), "x"}).Truthy());

    // Taken before the deletion, since the record cannot be reached by name afterwards. The map
    // itself must survive, because the duplicate still uses it.
    const Value kerning = Record("msdf4")[v::__kerning_map];
    EXPECT_TRUE(scr::zuduraze_font_delete("msdf4").IsUndefined());
    EXPECT_FALSE(kDsMapExists({FontMap(), "msdf4"}).Truthy());
    EXPECT_TRUE(kDsExists({kerning, 1}).Truthy());
    // Deleting a name that was never there does nothing and raises no error.
    EXPECT_TRUE(scr::zuduraze_font_delete("never_was").IsUndefined());
    EXPECT_TRUE(kDsMapExists({FontMap(), "msdf4_copy"}).Truthy());
}

TEST_F(RichtextFontProps, APageGoesWithTheLastFontThatDrawsFromIt) {
    struct Case {
        bool composite;  // the second font copies glyphs; otherwise it is a duplicate
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        // A fresh copy of the sprite for each case, so its deletion can be observed while the
        // game's own asset stays in place.
        const Value page = kSpriteDuplicate(kAssetGetIndex("spr_demo_block"));
        MakeFont("baked", false, Value(), {32, 65}, 20, kSpriteGetTexture({page, 0}));
        // The page is tied to the font in two ways: through the texture in its glyph cells and
        // through this field, which makes the font answerable for deleting it.
        Record("baked")[v::__source_sprite] = page;
        if (c.composite) {
            scr::zuduraze_super_create("second");
            scr::zuduraze_super_glyph_copy({"second", "baked", false, "A"});
        } else {
            scr::zuduraze_font_duplicate({"baked", "second"});
        }
        scr::zuduraze_font_delete("baked");
        // The second font still draws from the page, so it outlives the font it came with. Only
        // the second deletion below removes it.
        EXPECT_TRUE(kSpriteExists(page).Truthy()) << c.composite;
        scr::zuduraze_font_delete("second");
        EXPECT_FALSE(kSpriteExists(page).Truthy()) << c.composite;
    }
    // A font without a page deletes no sprite; one alone with its page deletes it.
    const Value page = kSpriteDuplicate(kAssetGetIndex("spr_demo_block"));
    MakeFont("baked", false, Value(), {65}, 20, kSpriteGetTexture({page, 0}));
    scr::zuduraze_font_delete("baked");
    // The glyphs did use this texture, but the record named no source sprite, and the texture
    // alone is not enough for the page to be deleted.
    EXPECT_TRUE(kSpriteExists(page).Truthy());
    // The name is free again after the deletion above, and the same page now gets a font that does
    // name it.
    MakeFont("baked", false, Value(), {65}, 20, kSpriteGetTexture({page, 0}));
    Record("baked")[v::__source_sprite] = page;
    scr::zuduraze_font_delete("baked");
    EXPECT_FALSE(kSpriteExists(page).Truthy());
}

TEST_F(RichtextFontProps, RetiredCallsSayWhatReplacedThem) {
    struct Case {
        txl::Script call;
        const char* message;
    };
    const Case cases[] = {
        {scr::zuduraze_font_add,
         "zuduraze_font_add() has been fully deprecated - all standard fonts are automatically loaded on boot\n"
         "Additionally, you can delete all .qb files from Included Files"},
        {scr::zuduraze_font_add_all,
         "zuduraze_font_add_all() has been fully deprecated - all standard fonts are automatically loaded on boot\n"
         "Additionally, you can delete all .qb files from Included Files"},
        {scr::zuduraze_font_add_from_sprite,
         "zuduraze_font_add_from_sprite() has been fully deprecated\nPlease use TX's native font_add_sprite_ext()\n"
         "Space width can be customised with zuduraze_glyph_set() if required"},
        {scr::zuduraze_font_add_msdf,
         "zuduraze_font_add_msdf() has been fully deprecated\nPlease tag MSDF sprites with \"zuduraze msdf\" and "
         "rename your source JSON files to match the sprite's name"},
        {scr::zuduraze_font_combine,
         "zuduraze_font_combine() has been removed. Please use the font collaging functions instead:\n"
         "zuduraze_super_create()\nzuduraze_super_copy_all()\netc."},
        {scr::zuduraze_font_bake_outline,
         "This function has been deprecated\nPlease use zuduraze_font_bake_outline_4dir() or "
         "zuduraze_font_bake_outline_8dir()"},
    };
    for (const Case& c : cases) {
        // Called first with no arguments and then with three of mixed kinds: the message must be
        // the same, whatever an old caller passes.
        EXPECT_EQ(MessageOf([&] { c.call(); }), c.message);
        EXPECT_EQ(MessageOf([&] { c.call({"fnt_demo", 1, Value()}); }), c.message);
    }
}

}  // namespace font_props_test
