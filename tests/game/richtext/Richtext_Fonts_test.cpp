// The rich-text library's fonts over the game's own data file: the glyph and Krutidev tables,
// the font record and registry, the three font builders and the library's start-up.
#include "Code_Error.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Tags_Main.h"
#include "Font_Main.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fonts_test {

using rt::Instance;

// Handles to engine functions, each bound by the function's name. A call takes a single value or a
// braced argument list, as in kDsMapFindValue({map, key}).
txl::Builtin kDsMapSize{"ds_map_size"}, kDsMapExists{"ds_map_exists"}, kDsMapFindValue{"ds_map_find_value"},
    kDsGridGet{"ds_grid_get"}, kDsGridSet{"ds_grid_set"}, kDsGridWidth{"ds_grid_width"}, kDsMapSet{"ds_map_set"},
    kFontGetInfo{"font_get_info"}, kSpriteDuplicate{"sprite_duplicate"}, kSpriteExists{"sprite_exists"},
    kBufferCreate{"buffer_create"}, kBufferWrite{"buffer_write"}, kBufferSave{"buffer_save"},
    kBufferDelete{"buffer_delete"}, kFontGetName{"font_get_name"}, kAssetGetIndex{"asset_get_index"},
    kStructGetNames{"variable_struct_get_names"}, kStructGet{"variable_struct_get"}, kOrd{"ord"},
    kDsListSize{"ds_list_size"}, kIsMethod{"is_method"}, kVariableGlobalGet{"variable_global_get"}, kFileDelete{"file_delete"};

txl::VariableName kCopyTo{"__copy_to"}, kClear{"__clear"};

using richtext_test::ErrorOf;
using richtext_test::Text;

size_t Count(const std::string& text, const std::string& part) {
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Fetched from the library at each use, so a test sees the registry as it stands after the calls
// before it.
Value FontMap() { return scr::__zuduraze_get_font_data_map(); }
// Reads the registry directly instead of through __zuduraze_get_font_data, which raises an error
// for an unknown name.
Instance Record(const char* name) { return rt::Obj(kDsMapFindValue({FontMap(), name})); }
// The demo font of the tests' overlay, after the game's own fonts.
int32_t DemoFont() { return bi::asset_get_index("fnt_demo").Int(); }
// Takes two steps: the glyph map turns a character code into a column, then the grid is read at
// that column and row. Each glyph is a column and each metric a row, so the code must already be
// in the record's glyph map.
Value Cell(Instance record, const Value& code, int row) {
    const Value column = kDsMapFindValue({record[v::__glyphs_map], code});
    return kDsGridGet({record[v::__glyph_data_grid], column, row});
}
// The constructor also files the record under its name, so no separate registration follows.
// glyphs becomes the width of the glyph grid. msdf is a Value so that undefined can be passed as
// well as true or false.
Value NewRecord(const char* name, int glyphs, const Value& msdf) {
    return rt::New(&txl_Script___zuduraze_class_font, {name, glyphs, msdf});
}
Value Sprite(const char* name) { return kAssetGetIndex(name); }

// A file beside the game, where the MSDF builder looks for descriptions; the save area is
// shared by every run, so each test removes what it wrote.
struct SavedFiles {
    // Runs after failed tests as well as passed ones, so a description cannot leak into the next
    // run. A test that writes another file name must add it here.
    ~SavedFiles() {
        for (const char* name : {"spr_demo_block.json", "spr_demo_ground.json"}) kFileDelete(name);
    }
};
void WriteFile(const char* name, const std::string& text) {
    // One byte to begin with, growing as the text is written, and aligned to one byte so that no
    // padding gets into the file.
    const Value buffer = kBufferCreate({1, 1, 1});  // grow
    kBufferWrite({buffer, 13, text.c_str()});      // text, no terminator
    kBufferSave({buffer, name});
    // The engine keeps a buffer until it is deleted, so it is released once the file is written.
    kBufferDelete(buffer);
}

// Googletest builds a new fixture for each test, so each one boots its own world. Booting runs the
// library's start-up, which is why the project's fonts are already registered when a test body
// begins.
class RichtextFonts : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a world that did not
    // boot; the log goes into the message.
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    // Declared before files because members are destroyed in reverse order: the clean-up in
    // ~SavedFiles calls the engine's file_delete and needs the world still there.
    GameWorld world;
    SavedFiles files;  // gone before the world
};

// ---- Glyph data tables ----

TEST_F(RichtextFonts, BidiMapHoldsItsRangesAndLeavesDigitsAndLettersOut) {
    Instance data = rt::Obj(scr::__zuduraze_get_glyph_data());
    const Value bidi = data[v::__bidi_map];
    // The exact total catches a range that gains or loses a code even where none of the samples
    // below sits.
    EXPECT_EQ(kDsMapSize(bidi).Int(), 1383);
    struct Case {
        int code;
        int bidi;  // -1: no entry
    };
    // Class 0 is a stored entry and differs from having none: the space gives 0, the digits give
    // undefined. Some codes differ from the block around them: 0x0600 gives 7, but 0x060C gives 1
    // and 0x066B gives 6.
    for (const Case& c : {Case{0x0009, 1}, Case{0x000A, 2}, Case{0x0020, 0}, Case{0x0021, 1}, Case{0x0023, -1},
                          Case{0x002B, -1}, Case{0x0030, -1}, Case{0x0039, -1}, Case{0x003F, 1}, Case{0x0041, -1},
                          Case{0x00A0, 1}, Case{0x00A1, -1}, Case{0x05D0, 6}, Case{0x0600, 7}, Case{0x060C, 1},
                          Case{0x066B, 6}, Case{0x066C, 6}, Case{0x067E, 7}, Case{0x0915, 5}, Case{0x200E, 4},
                          Case{0x200F, 6}, Case{0x202A, 0}, Case{0x2069, 0}, Case{0x4E00, -1}, Case{0xFB50, 7},
                          Case{0xFEFF, 7}, Case{0xFF01, -1}}) {
        const Value found = kDsMapFindValue({bidi, c.code});
        if (c.bidi < 0) EXPECT_TRUE(found.IsUndefined()) << std::hex << c.code;
        else EXPECT_EQ(found.Int(), c.bidi) << std::hex << c.code;
    }
    // A real key finds the same entry as an integer one.
    EXPECT_EQ(kDsMapFindValue({bidi, 1548.0}).Int(), 1);
}

TEST_F(RichtextFonts, ArabicFormsAndJoiningFollowTheFormsBlock) {
    Instance data = rt::Obj(scr::__zuduraze_get_glyph_data());
    const Value isolated = data[v::__arabic_isolated_map], final_ = data[v::__arabic_final_map],
                initial = data[v::__arabic_initial_map], medial = data[v::__arabic_medial_map],
                prev = data[v::__arabic_join_prev_map], next = data[v::__arabic_join_next_map];
    // The six maps are the same size because a letter needs its four forms and both joining flags
    // together. A letter added to one map has to be added to the other five.
    for (const Value& map : {isolated, final_, initial, medial, prev, next}) EXPECT_EQ(kDsMapSize(map).Int(), 45);
    struct Case {
        int key, iso, fin, ini, med;
        bool joinsPrev, joinsNext;
    };
    // A letter that joins both ways, such as 0x0628, has four separate forms. 0x0627 joins only
    // the letter before it, so its initial form repeats the isolated 0xFE8D and its medial form
    // the final 0xFE8E. 0x0621 joins neither side and has one form throughout, while 0x0640 joins
    // both sides yet maps to itself. 0xFEF8 shows that a key can itself be a presentation form.
    for (const Case& c : {Case{0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92, true, true},
                          Case{0x0627, 0xFE8D, 0xFE8E, 0xFE8D, 0xFE8E, true, false},
                          Case{0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80, false, false},
                          Case{0x0649, 0xFEEF, 0xFEF0, 0xFEEF, 0xFEF0, true, false},
                          Case{0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4, true, true},
                          Case{0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4, true, true},
                          Case{0x0640, 0x0640, 0x0640, 0x0640, 0x0640, true, true},
                          Case{0xFEF8, 0xFEF7, 0xFEF8, 0xFEF7, 0xFEF8, true, false}}) {
        EXPECT_EQ(kDsMapFindValue({isolated, c.key}).Int(), c.iso) << std::hex << c.key;
        EXPECT_EQ(kDsMapFindValue({final_, c.key}).Int(), c.fin) << std::hex << c.key;
        EXPECT_EQ(kDsMapFindValue({initial, c.key}).Int(), c.ini) << std::hex << c.key;
        EXPECT_EQ(kDsMapFindValue({medial, c.key}).Int(), c.med) << std::hex << c.key;
        // The flags are read as truth values, so the test does not depend on whether the map
        // stores booleans or numbers.
        EXPECT_EQ(kDsMapFindValue({prev, c.key}).Truthy(), c.joinsPrev) << std::hex << c.key;
        EXPECT_EQ(kDsMapFindValue({next, c.key}).Truthy(), c.joinsNext) << std::hex << c.key;
    }
    // An Arabic-block letter outside the covered ones has a class but no forms.
    EXPECT_TRUE(kDsMapFindValue({isolated, 0x067E}).IsUndefined());
    // Checked by existence, because a stored false would also mean "does not join" and could not
    // be told from a missing letter.
    EXPECT_FALSE(kDsMapExists({prev, 0x06CC}).Truthy());
}

TEST_F(RichtextFonts, ThaiSetsHoldTheirMembers) {
    Instance data = rt::Obj(scr::__zuduraze_get_glyph_data());
    struct Case {
        // Points at the member's name, so one loop can pick a different map out of the data struct
        // for each case and also print that name on failure.
        const txl::VariableName* map;
        int size;
        int member, outsider;
    };
    // Outsiders are near neighbours, and some belong to another set: 0x0E4D is a member of the
    // upper map but must stay out of the top map.
    for (const Case& c : {Case{&v::__thai_base_map, 50, 0x0E41, 0x0E31}, Case{&v::__thai_base_descender_map, 2, 0x0E0F, 0x0E10},
                          Case{&v::__thai_base_ascender_map, 4, 0x0E2C, 0x0E1C}, Case{&v::__thai_top_map, 5, 0x0E4C, 0x0E4D},
                          Case{&v::__thai_lower_map, 3, 0x0E3A, 0x0E37}, Case{&v::__thai_upper_map, 7, 0x0E4D, 0x0E48}}) {
        const Value map = data[*c.map];
        EXPECT_EQ(kDsMapSize(map).Int(), c.size) << c.map->name;
        EXPECT_TRUE(kDsMapFindValue({map, c.member}).Truthy()) << c.map->name;
        EXPECT_FALSE(kDsMapExists({map, c.outsider}).Truthy()) << c.map->name;
    }
}

// ---- Krutidev ----

TEST_F(RichtextFonts, KrutidevSequencesArePackedSixteenBitsApart) {
    const Value map = scr::__zuduraze_get_krutidev_lookup_map();
    EXPECT_EQ(kDsMapSize(map).Int(), 169);
    struct Case {
        // A key packs a character sequence with the first character in the lowest 16 bits.
        // 0x0937094D0915 therefore reads 0x0915, 0x094D, 0x0937, and the lookup gives the two
        // output characters 0x7B and 0x6B.
        int64_t key;
        std::vector<int> chars;
    };
    // Order within a key matters: 0x0930094D has an entry, while the same two characters the other
    // way round, checked after the loop, have none. Different keys may share a result, as 0x002D
    // and 0x00B5 do. 0x78 is the output for 0x0917, yet as an input it turns into 0xDB.
    for (const Case& c : {Case{0x0937094D0915, {0x7B, 0x6B}}, Case{int64_t(0x094D0937094D0915), {0x7B}},
                          Case{int64_t(0x094D0924094D0924), {0xD9}}, Case{0x0924094D0924, {0xD9, 0x6B}},
                          Case{0x002D, {0x26}}, Case{0x00B5, {0x26}}, Case{0x0078, {0xDB}}, Case{0x0917, {0x78}},
                          Case{0x0930094D, {0x7A}}, Case{0x0949, {0x201A}}, Case{0x0914, {0x76, 0x6B, 0x53}}}) {
        const Value found = kDsMapFindValue({map, bi::int64(double(c.key))});
        // Fatal, as is the length check after it, because the loop below indexes the array and
        // needs both its type and its length to be right.
        ASSERT_TRUE(bi::is_array(found).Truthy()) << std::hex << c.key;
        ASSERT_EQ(bi::array_length(found).Int(), int(c.chars.size())) << std::hex << c.key;
        for (size_t i = 0; i < c.chars.size(); ++i) EXPECT_EQ(bi::array_get({found, int(i)}).Int(), c.chars[i]);
    }
    // The reph alone has no entry.
    EXPECT_TRUE(kDsMapFindValue({map, bi::int64(double(0x094D0930))}).IsUndefined());

    // This map serves as a set: only the presence of a key is tested, and 0x003A is in it beside
    // the vowel signs.
    const Value matras = scr::__zuduraze_get_krutidev_matra_lookup_map();
    EXPECT_EQ(kDsMapSize(matras).Int(), 14);
    EXPECT_TRUE(kDsMapExists({matras, 0x003A}).Truthy());
    EXPECT_TRUE(kDsMapExists({matras, 0x094C}).Truthy());
    EXPECT_FALSE(kDsMapExists({matras, 0x0903}).Truthy());
}

TEST_F(RichtextFonts, OnlyTheThreeExactKrutidevTagsCount) {
    struct Case {
        std::vector<const char*> tags;
        bool krutidev;
    };
    // The match is case-sensitive and accepts three spellings: all lower case, both words
    // capitalised, or only the first. A matching tag counts wherever it stands in the list, and an
    // empty list never matches.
    for (const Case& c : {Case{{"zuduraze krutidev"}, true}, Case{{"other", "Zuduraze Krutidev"}, true},
                          Case{{"Zuduraze krutidev"}, true}, Case{{"ZUDURAZE KRUTIDEV"}, false},
                          Case{{"zuduraze Krutidev"}, false}, Case{{}, false}}) {
        // Each call has to replace the tags of the case before it, or the false cases would still
        // see an earlier match. The first argument is the asset type: the tag calls in these tests
        // pass 7 with fonts and 1 with sprites.
        Tag_SetAssetTags(7, DemoFont(), "fnt_demo", c.tags.data(), int32_t(c.tags.size()));
        EXPECT_EQ(scr::__zuduraze_asset_is_krutidev({DemoFont(), 7}).Truthy(), c.krutidev) << c.tags.size();
    }
}

// ---- Font record and registry ----

TEST_F(RichtextFonts, ARecordReplacesItsNamesakeWithoutDestroyingIt) {
    const Value first = NewRecord("rec", 2, false);
    const Value second = NewRecord("rec", 3, Value());
    // Compares object identity, so an equal copy of the second record would not pass.
    EXPECT_EQ(rt::Obj(scr::__zuduraze_get_font_data("rec")).Object(), rt::Obj(second).Object());
    // Still the first record's own width of 2, not the 3 of its replacement.
    EXPECT_EQ(kDsGridWidth(rt::Obj(first)[v::__glyph_data_grid]).Int(), 2);
    EXPECT_TRUE(bi::ds_exists({rt::Obj(first)[v::__glyphs_map], 1}).Truthy());  // its own maps live on
    // An undefined msdf is kept as given and is not turned into false.
    EXPECT_TRUE(Value(rt::Obj(second)[v::__msdf]).IsUndefined());
    EXPECT_EQ(Value(rt::Obj(second)[v::__scale]).Real(), 1);

    // Destroying the record also takes its name out of the registry, so the lookup below fails
    // with the library's own message.
    rt::CallMember(rt::Obj(second), v::__destroy);
    EXPECT_EQ(ErrorOf([] { scr::__zuduraze_get_font_data("rec"); }), "Zuduraze:\nFont \"rec\" not recognised\n ");
}

TEST_F(RichtextFonts, CopyToSharesTheKerningMapAndCopiesStylesOnlyWhenAsked) {
    Instance source = rt::Obj(NewRecord("src", 1, false));
    Instance target = rt::Obj(NewRecord("dst", 1, false));
    kDsMapSet({source[v::__glyphs_map], 32, 0});
    // The only glyph sits in column 0 and is 12 high, which gives the copied grid a value to
    // recognise later.
    kDsGridSet({source[v::__glyph_data_grid], 0, rt::kGlyphHeight, 12});
    kDsMapSet({source[v::__kerning_map], 5, -1});
    source[v::__style_bold] = "src_bold";
    source[v::__is_krutidev] = true;
    // The id of the target's own kerning map, noted now because the copy overwrites the field.
    const Value keep = Value(target[v::__kerning_map]);

    // The pass without styles must come first: after a copy with styles the target would already
    // hold __style_bold, and the undefined check would fail.
    for (bool styles : {false, true}) {
        Value args_target = rt::ValueOf(target);
        // The method is read from the source and called with the source as self; the target goes
        // in as an argument and is changed in place.
        rt::Call(source[kCopyTo], source, {args_target, styles});
        EXPECT_EQ(Text(target[v::__name]), "dst");
        EXPECT_EQ(Value(target[v::__style_bold]).IsUndefined(), !styles);
        EXPECT_TRUE(Value(target[v::__is_krutidev]).Truthy());
        // The same id means the same map, so a kerning change made through either record shows in
        // both.
        EXPECT_EQ(Value(target[v::__kerning_map]).Int(), Value(source[v::__kerning_map]).Int());
        EXPECT_NE(Value(target[v::__glyphs_map]).Int(), Value(source[v::__glyphs_map]).Int());  // copied, not shared
        // A height of 12 can only come from the source's grid, so this shows that the cells were
        // copied and not just the map of codes.
        EXPECT_EQ(rt::CallMember(target, v::__calculate_font_height).Real(), 12);
    }
    EXPECT_NE(keep.Int(), Value(target[v::__kerning_map]).Int());
    // Destroying the source leaves the shared kerning map to the target.
    rt::CallMember(source, v::__destroy);
    EXPECT_EQ(kDsMapFindValue({target[v::__kerning_map], 5}).Real(), -1);
}

TEST_F(RichtextFonts, OnlySuperFontsClearAndDestroyDeletesTheSourceSpriteOnce) {
    Instance plain = rt::Obj(NewRecord("plain", 1, false));
    EXPECT_EQ(ErrorOf([&] { rt::CallMember(plain, kClear); }), "Zuduraze:\nCannot clear non-superfont fonts\n ");

    Instance super = rt::Obj(NewRecord("super", 4, true));
    // The constructor makes an ordinary record; this flag alone is what lets __clear run on it.
    super[v::__superfont] = true;
    super[v::__msdf_pxrange] = 4;
    kDsMapSet({super[v::__glyphs_map], 65, 0});
    rt::CallMember(super, kClear);
    EXPECT_EQ(kDsMapSize(super[v::__glyphs_map]).Int(), 0);
    // Clearing empties the glyph map but keeps the grid's four columns, so the room for glyphs is
    // unchanged.
    EXPECT_EQ(kDsGridWidth(super[v::__glyph_data_grid]).Int(), 4);
    // Reset to undefined, not false, so a cleared super font counts as neither kind, although it
    // was created with true.
    EXPECT_TRUE(Value(super[v::__msdf]).IsUndefined());
    EXPECT_TRUE(Value(super[v::__msdf_pxrange]).IsUndefined());

    // A duplicate, because __destroy deletes the sprite the record holds and the project's own
    // sprite must survive.
    const Value sprite = kSpriteDuplicate(Sprite("spr_demo_block"));
    plain[v::__source_sprite] = sprite;
    rt::CallMember(plain, v::__destroy);
    EXPECT_FALSE(kSpriteExists(sprite).Truthy());
    // With the id gone from the record, nothing is left that could delete the same sprite twice.
    EXPECT_TRUE(Value(plain[v::__source_sprite]).IsUndefined());
    EXPECT_FALSE(kDsMapExists({FontMap(), "plain"}).Truthy());
}

// ---- Fonts from project font assets ----

TEST_F(RichtextFonts, StartUpReadsTheProjectFontWithItsKerningAndBidi) {
    // No builder is called here: the record comes from the start-up that ran during Boot.
    Instance record = Record("fnt_demo");
    ASSERT_TRUE(record.Valid());
    const Value info = kFontGetInfo(DemoFont());
    const Value glyphs = kStructGet({info, "glyphs"});
    const Value names = kStructGetNames(glyphs);
    // One column for each glyph the engine describes, with none spare or missing.
    EXPECT_EQ(kDsGridWidth(record[v::__glyph_data_grid]).Int(), bi::array_length(names).Int());
    EXPECT_FALSE(Value(record[v::__msdf]).Truthy());
    // The default stays the fallback font's name, which the state gives before any builder runs,
    // and the game's data holds that font.
    const Value fallback = rt::Obj(scr::__zuduraze_get_state())[v::__default_font];
    EXPECT_EQ(Text(fallback), "zuduraze_fallback_font");
    EXPECT_TRUE(rt::Obj(scr::__zuduraze_get_font_data(fallback)).Valid());

    const Value v = kStructGet({glyphs, "V"});
    EXPECT_EQ(Cell(record, 86, rt::kGlyphAdvance).Real(), kStructGet({v, "shift"}).Real());
    // The sign is flipped on the way in: the engine's offset becomes a negated left offset.
    EXPECT_EQ(Cell(record, 86, rt::kGlyphLeftOffset).Real(), -kStructGet({v, "offset"}).Real());
    // Letters have no entry in the bidi map, so the 4 comes from the builder's default; the space
    // and 33 below get the map's own 0 and 1.
    EXPECT_EQ(Cell(record, 86, rt::kGlyphBidi).Int(), 4);
    EXPECT_EQ(Cell(record, 32, rt::kGlyphBidi).Int(), 0);
    EXPECT_EQ(Cell(record, 33, rt::kGlyphBidi).Int(), 1);
    EXPECT_EQ(Text(Cell(record, 86, rt::kGlyphCharacter)), "V");
    EXPECT_TRUE(Cell(record, 86, rt::kGlyphMsdfPxrange).IsUndefined());
    // The font's height is taken from its space glyph, so a font cannot be built without one.
    EXPECT_EQ(Value(record[v::__height]).Real(), Cell(record, 32, rt::kGlyphHeight).Real());
    // Every kerning pair of the engine's description is in the map, keyed second-over-first.
    int pairs = 0;
    for (int i = 0; i < bi::array_length(names).Int(); ++i) {
        const Value g = kStructGet({glyphs, bi::array_get({names, i})});
        const Value kerning = kStructGet({g, "kerning"});
        // A glyph without kerning has no array here and adds nothing to the count.
        if (!bi::is_array(kerning).Truthy()) continue;
        const int64_t code = kStructGet({g, "char"}).Int64();
        // The array is flat: the preceding character's code, then the amount. Testing k + 1 keeps
        // the second read inside the array.
        for (int k = 0; k + 1 < bi::array_length(kerning).Int(); k += 2) {
            const int64_t first = bi::array_get({kerning, k}).Int64();
            // The glyph's own code goes in the upper bits and the one before it in the lower 16.
            // For V (86) after A (65) the key is 86 x 65536 + 65 = 5636161.
            const Value found = kDsMapFindValue({record[v::__kerning_map], bi::int64(double((code << 16) | first))});
            EXPECT_EQ(found.Real(), bi::array_get({kerning, k + 1}).Real()) << code << " after " << first;
            ++pairs;
        }
    }
    // The lookups above show that no pair is missing; the equal count shows that the map holds
    // nothing else.
    EXPECT_EQ(kDsMapSize(record[v::__kerning_map]).Int(), pairs);
}

TEST_F(RichtextFonts, ScalingMultipliesMetricsAndHeight) {
    Instance record = Record("fnt_demo");
    // Height, advance and texture are read before the call because scaling changes this same
    // record in place.
    const double height = Value(record[v::__height]).Real();
    const double advance = Cell(record, 65, rt::kGlyphAdvance).Real();
    // The texture row holds a pointer, not a length, so scaling must pass over it; it is compared
    // as a 64-bit integer to keep it exact.
    const Value texture = Cell(record, 65, rt::kGlyphTexture);
    scr::zuduraze_font_scale({"fnt_demo", 2});
    EXPECT_EQ(Value(record[v::__height]).Real(), 2 * height);
    EXPECT_EQ(Cell(record, 65, rt::kGlyphAdvance).Real(), 2 * advance);
    EXPECT_EQ(Cell(record, 65, rt::kGlyphScale).Real(), 2);
    EXPECT_EQ(Value(record[v::__scale]).Real(), 2);
    EXPECT_EQ(Cell(record, 65, rt::kGlyphTexture).Int64(), texture.Int64());  // row 11 is left alone
}

TEST_F(RichtextFonts, AddingAFontAgainWarnsOnceAndKrutidevFilesGlyphsAboveTheOffset) {
    const char* tags[] = {"Zuduraze Krutidev"};
    // The tag is set before the font is added again because the builder reads it while building;
    // the record from start-up was made without it.
    Tag_SetAssetTags(7, DemoFont(), "fnt_demo", tags, 1);
    scr::__zuduraze_font_add_from_project(DemoFont());
    EXPECT_EQ(Count(world.Log(), "Zuduraze: Warning! A font for \"fnt_demo\" has already been added. Destroying the old "
                                 "font and creating a new one\n"),
              1u);
    // Looked up after the second build, since that build replaced the record made at start-up.
    Instance record = Record("fnt_demo");
    EXPECT_TRUE(Value(record[v::__is_krutidev]).Truthy());
    EXPECT_FALSE(kDsMapExists({record[v::__glyphs_map], 65}).Truthy());
    // Glyphs other than whitespace are filed 65535 above their code, so A moves from 65 to 65600,
    // and the stored code moves with it.
    EXPECT_EQ(Cell(record, 65 + 65535, rt::kGlyphUnicode).Real(), 65600);
    // 5 is the class the bidi map gives the Devanagari letter 0x0915, so these shifted Latin codes
    // are handled as Devanagari.
    EXPECT_EQ(Cell(record, 65 + 65535, rt::kGlyphBidi).Int(), 5);
    EXPECT_EQ(Cell(record, 32, rt::kGlyphBidi).Int(), 0);  // whitespace keeps its code
}

TEST_F(RichtextFonts, AFontWithoutASpaceIsAnErrorNamingIt) {
    // The four frames are mapped to A, B, C and D, which leaves the font without a space.
    const Value font = bi::font_add_sprite_ext({Sprite("spr_demo_player"), "ABCD", true, 0});
    const std::string name = Text(kFontGetName(font));
    EXPECT_EQ(ErrorOf([&] { scr::__zuduraze_font_add_from_project(font); }),
              "Zuduraze:\nThere was an error whilst reading \"" + name +
                  "\"\nPlease reimport the font into Tarnix and reset character ranges\nIf this issue persists, please "
                  "report it\n ");
    EXPECT_TRUE(kDsMapExists({FontMap(), name.c_str()}).Truthy());  // the record made before the error stays
}

// ---- MSDF fonts ----

const char* const kMsdfJson =
    R"({"atlas":{"size":32,"distanceRange":4},"metrics":{"lineHeight":1.25},)"
    R"("glyphs":[{"unicode":65,"advance":0.5,"planeBounds":{"left":-0.05,"top":0.75},)"
    R"("atlasBounds":{"left":10.5,"right":30.5,"top":30.5,"bottom":0.5}},{"unicode":66,"advance":0.25}],)"
    R"("kerning":[{"unicode1":65,"unicode2":66,"advance":-0.05},{"unicode1":66,"unicode2":65,"advance":0.01}]})";

TEST_F(RichtextFonts, MsdfFontFromItsDescription) {
    // The description has to be in place before the builder runs; it is looked up as the sprite's
    // name plus ".json".
    WriteFile("spr_demo_block.json", kMsdfJson);
    const Value sprite = Sprite("spr_demo_block");  // 32 x 32
    scr::__zuduraze_font_add_msdf_from_project(sprite);
    Instance record = Record("spr_demo_block");
    ASSERT_TRUE(record.Valid());
    EXPECT_TRUE(Value(record[v::__msdf]).Truthy());
    EXPECT_TRUE(Value(record[v::__runtime]).Truthy());
    EXPECT_EQ(Value(record[v::__msdf_pxrange]).Real(), 4);
    struct Case {
        int row;
        double value;
    };
    // Plane values are multiplied by the atlas size of 32: advance 0.5 gives 16, left -0.05 gives
    // -1.6, line height 1.25 gives 40. The y offset is 32 - 0.75 x 32 = 8. Width and height come
    // out two less than the atlas spans: 30.5 - 10.5 - 2 = 18 and 30.5 - 0.5 - 2 = 28. The
    // tolerance is there because values such as -0.05 have no exact binary form.
    for (const Case& c : {Case{rt::kGlyphAdvance, 16}, Case{rt::kGlyphXOffset, -1.6}, Case{rt::kGlyphYOffset, 8},
                          Case{rt::kGlyphWidth, 18}, Case{rt::kGlyphHeight, 28}, Case{rt::kGlyphLineHeight, 40},
                          Case{rt::kGlyphLeftOffset, 0.6}, Case{rt::kGlyphMsdfPxrange, 4}, Case{rt::kGlyphMsdfThickness, 0},
                          Case{rt::kGlyphScale, 1}})
        EXPECT_NEAR(Cell(record, 65, c.row).Real(), c.value, 1e-9) << c.row;
    EXPECT_TRUE(Cell(record, 65, rt::kGlyphBilinear).Truthy());
    // No bounds: an empty rectangle and no offsets.
    EXPECT_EQ(Cell(record, 66, rt::kGlyphWidth).Real(), 0);
    EXPECT_EQ(Cell(record, 66, rt::kGlyphXOffset).Real(), 0);
    // The advance does not depend on the bounds: 0.25 x 32 = 8.
    EXPECT_EQ(Cell(record, 66, rt::kGlyphAdvance).Real(), 8);
    // The space it lacked is added after the listed glyphs: half a line wide, a line high.
    EXPECT_NE(world.Log().find("Zuduraze: Warning! Space character not found in character set for MSDF font "
                               "\"spr_demo_block\"\n"),
              std::string::npos);
    // The listed glyphs hold columns 0 and 1, so the added space lands in column 2 and the grid
    // needs room for it.
    EXPECT_EQ(kDsMapFindValue({record[v::__glyphs_map], 32}).Int(), 2);
    EXPECT_EQ(Cell(record, 32, rt::kGlyphWidth).Real(), 20);
    EXPECT_EQ(Cell(record, 32, rt::kGlyphHeight).Real(), 40);
    EXPECT_EQ(Value(record[v::__height]).Real(), 40);
    // -0.05 x 32 rounds to -2; 0.01 x 32 rounds to 0, no entry.
    EXPECT_EQ(kDsMapSize(record[v::__kerning_map]).Int(), 1);
    // The second character, 66, is in the upper bits and the first, 65, in the lower, the same
    // layout the project fonts use.
    EXPECT_EQ(kDsMapFindValue({record[v::__kerning_map], bi::int64(double((66 << 16) | 65))}).Real(), -2);
}

TEST_F(RichtextFonts, MsdfDescriptionMissingOrUnreadableIsAnErrorNamingTheFile) {
    // No file for this sprite exists yet, so the missing-file check has to come before the loop
    // that writes one.
    const Value sprite = Sprite("spr_demo_ground");
    EXPECT_EQ(ErrorOf([&] { scr::__zuduraze_font_add_msdf_from_project(sprite); }),
              "Zuduraze:\nCould not find \"spr_demo_ground.json\"\nPlease add it to the project's Included Files\n ");
    // Three ways to be unreadable, all with the same message: text that is not JSON, JSON that is
    // an array and not an object, and an object lacking its metrics and glyphs.
    for (const char* text : {"there is no JSON here", "[1, 2]", R"({"atlas":{"size":32}})"}) {
        WriteFile("spr_demo_ground.json", text);
        EXPECT_EQ(ErrorOf([&] { scr::__zuduraze_font_add_msdf_from_project(sprite); }),
                  "Zuduraze:\nCould not read \"spr_demo_ground.json\" as an MSDF glyph description\n ")
            << text;
    }
}

// ---- Sprite fonts ----

TEST_F(RichtextFonts, SpriteFontIsFiledUnderTheSpriteAndTheEngineFontName) {
    const Value sprite = Sprite("spr_demo_player");  // 24 x 32, origin (12, 32), four untrimmed frames
    // 65 is the first character, so the four frames become A to D; true asks for proportional
    // widths and 2 is the gap between characters.
    const Value font = scr::__zuduraze_font_add_sprite({sprite, 65, true, 2});
    const std::string engineName = Text(kFontGetName(font));
    // A search from the end limited to position 0 is a starts-with test; the rest of the name is
    // left to the engine.
    EXPECT_EQ(engineName.rfind("__newfont", 0), 0u);
    Instance record = Record("spr_demo_player");
    ASSERT_TRUE(record.Valid());
    // Both names lead to one and the same record, not to two equal ones.
    EXPECT_EQ(rt::Obj(kDsMapFindValue({FontMap(), engineName.c_str()})).Object(), record.Object());
    struct Case {
        int row;
        double value;
    };
    // Offsets are the negated sprite origin, (-12, -32). The advance is the frame's width plus the
    // gap, 24 + 2 = 26.
    for (const Case& c : {Case{rt::kGlyphXOffset, -12}, Case{rt::kGlyphYOffset, -32}, Case{rt::kGlyphWidth, 24},
                          Case{rt::kGlyphHeight, 32}, Case{rt::kGlyphLineHeight, 32}, Case{rt::kGlyphAdvance, 26},
                          Case{rt::kGlyphLeftOffset, 0}, Case{rt::kGlyphBidi, 4}})
        EXPECT_EQ(Cell(record, 66, c.row).Real(), c.value) << c.row;
    EXPECT_EQ(kDsMapSize(record[v::__kerning_map]).Int(), 0);
    // One texture page: one pointer for every glyph.
    EXPECT_EQ(Cell(record, 65, rt::kGlyphTexture).Int64(), Cell(record, 68, rt::kGlyphTexture).Int64());

    // Fixed width: the frame's own offset and the sprite's width.
    const Value fixed = scr::__zuduraze_font_add_sprite({sprite, 65, false, 2});
    EXPECT_EQ(Count(world.Log(), "Zuduraze: Warning! A spritefont for \"spr_demo_player\" has already been added. "
                                 "Destroying the old spritefont and creating a new one\n"),
              1u);
    // The old record was destroyed by the second build, so the handle is looked up again before
    // any cell is read.
    record = Record("spr_demo_player");
    // The same 26 as the proportional font, since these frames are untrimmed and their own width
    // equals the sprite's.
    EXPECT_EQ(Cell(record, 66, rt::kGlyphAdvance).Real(), 26);
    EXPECT_EQ(rt::Obj(kDsMapFindValue({FontMap(), kFontGetName(fixed)})).Object(), record.Object());
    // The first record went with both of its names.
    EXPECT_FALSE(kDsMapExists({FontMap(), engineName.c_str()}).Truthy());
}

// ---- Start-up ----

TEST_F(RichtextFonts, StartUpRunsOnceAndLogsInOrder) {
    const std::string log = world.Log();
    const size_t welcome = log.find("Zuduraze: Welcome to Zuduraze");
    const size_t verbose = log.find("Zuduraze: Verbose mode is off, set ZUDURAZE_VERBOSE to <true> to see more information\n");
    const size_t probe = log.find("Zuduraze: handle_parse() not available\n");
    ASSERT_NE(welcome, std::string::npos) << log;
    EXPECT_NE(log.find("8.7.1", welcome), std::string::npos);
    EXPECT_LT(welcome, verbose);
    EXPECT_LT(verbose, probe);
    // Needed besides the comparisons: npos is the largest size_t, so a missing probe line would
    // still count as later than the verbose line.
    EXPECT_NE(probe, std::string::npos);

    const Value system = scr::__zuduraze_initialize();
    EXPECT_FALSE(Value(rt::Obj(system)[v::__useHandleParse]).Truthy());
    // A further call hands back the existing system object, and the count below shows that the
    // welcome is not logged again.
    EXPECT_EQ(rt::Obj(scr::__zuduraze_initialize()).Object(), rt::Obj(system).Object());
    EXPECT_EQ(Count(world.Log(), "Zuduraze: Welcome"), 1u);
    // One time source: one tick a frame.
    const double frames = Value(rt::Obj(scr::__zuduraze_get_state())[v::__frames]).Real();
    // A second time source would also count these three frames and raise the counter by 6.
    world.Step(3);
    EXPECT_EQ(Value(rt::Obj(scr::__zuduraze_get_state())[v::__frames]).Real(), frames + 3);
    // The asset's functions are globals too.
    EXPECT_TRUE(kIsMethod(kVariableGlobalGet("__zuduraze_get_font_data")).Truthy());
}

TEST_F(RichtextFonts, FontPassSkipsTaggedAndRunTimeFontsAndMatchesMsdfTagsExactly) {
    // Only the demo font and the fallback font take part: the others are skipped by tag throughout.
    const char* skipped[] = {"zuduraze skip"};
    for (int32_t font = 0; font < Font_Count(); ++font) {
        const char* name = Font_GetName(font);
        // A slot in the font table may have no name, and such a slot can be neither looked up nor
        // tagged.
        if (!name) continue;
        // Start-up has filled the registry already; emptying it means that what is found later was
        // added by the passes below.
        bi::ds_map_delete({FontMap(), name});
        if (std::string(name) != "fnt_demo" && std::string(name) != "zuduraze_fallback_font")
            Tag_SetAssetTags(7, font, name, skipped, 1);
    }
    // It carries no tag, so only its run-time nature can keep it out of the pass.
    bi::font_add_sprite({Sprite("spr_demo_enemy"), 65, true, 0});  // a __newfont, never read by the pass
    const char* skip[] = {"other", "Zuduraze Skip"};
    Tag_SetAssetTags(7, DemoFont(), "fnt_demo", skip, 2);
    // The skip tag ignores case, unlike the Krutidev and MSDF tags, for which capitals throughout
    // do not count.
    const char* shouted[] = {"ZUDURAZE SKIP"};  // compared in lower case
    Tag_SetAssetTags(7, bi::asset_get_index("zuduraze_fallback_font").Int(), "zuduraze_fallback_font", shouted, 1);
    // Capitals are not an MSDF tag.
    const char* capitals[] = {"ZUDURAZE MSDF"};
    Tag_SetAssetTags(1, Sprite("spr_demo_block").Int(), "spr_demo_block", capitals, 1);
    scr::__zuduraze_font_add_all_from_project();
    // Zero covers every exclusion at once: the skipped fonts, the run-time font and the sprite
    // with the capitalised tag.
    EXPECT_EQ(kDsMapSize(FontMap()).Int(), 0);

    // An empty list removes the skip tag, so the demo font is the one entry the next pass adds.
    Tag_SetAssetTags(7, DemoFont(), "fnt_demo", nullptr, 0);
    scr::__zuduraze_font_add_all_from_project();
    EXPECT_TRUE(kDsMapExists({FontMap(), "fnt_demo"}).Truthy());
    EXPECT_EQ(kDsMapSize(FontMap()).Int(), 1);

    // Both spellings: read twice, the second replacing the first.
    WriteFile("spr_demo_block.json", kMsdfJson);
    // Each matching tag triggers a build of its own. The first build finds no MSDF font under this
    // name and the second finds the first, hence exactly one warning.
    const char* both[] = {"Zuduraze MSDF", "zudurazemsdf"};
    Tag_SetAssetTags(1, Sprite("spr_demo_block").Int(), "spr_demo_block", both, 2);
    scr::__zuduraze_font_add_all_from_project();
    EXPECT_EQ(Count(world.Log(), "Warning! An MSDF font for \"spr_demo_block\" has already been added"), 1u);

    // An MSDF tag on a font is an error.
    const char* msdf[] = {"zuduraze msdf"};
    // Left to the end because the error cuts the pass short.
    Tag_SetAssetTags(7, DemoFont(), "fnt_demo", msdf, 1);
    EXPECT_EQ(ErrorOf([] { scr::__zuduraze_font_add_all_from_project(); }),
              "Zuduraze:\n\"zuduraze msdf\" tag should only be applied to sprite assets (\"fnt_demo\" had the tag)\n ");
}

}  // namespace fonts_test
