// The rich-text library's public settings on the game's own data: font queries and settings,
// named colours and the RGB-to-BGR conversion, sound aliases, macros and the shared animation
// parameters.
#include "CommandLine.h"
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace richtext_api_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// Engine functions that these tests call by name, mostly to look into the library's maps and grids
// without going through the calls under test.
txl::Builtin kDsMapFindValue{"ds_map_find_value"}, kDsMapExists{"ds_map_exists"}, kDsGridGet{"ds_grid_get"},
    kDsGridWidth{"ds_grid_width"}, kAssetGetIndex{"asset_get_index"}, kVariableGlobalGet{"variable_global_get"},
    kIsMethod{"is_method"}, kMathSetEpsilon{"math_set_epsilon"};
txl::VariableName kDestroy{"__destroy"};

int g_refreshes = 0;
// Stands in for an element's refresh, to count the rebuilds a colour change asks for.
TXL_SCRIPT(richtext_api_test_count_refresh) {
    ++g_refreshes;
    return rt::ValueOf(self);
}
// Something callable to register as a macro. The tests look at how it is stored and reported, not
// at the text it returns.
TXL_SCRIPT(richtext_api_test_macro) { return "macro text"; }

// Gives the map itself and not a copy, so a lookup after a rename or a removal sees the change.
Value FontMap() { return scr::__zuduraze_get_font_data_map(); }
// The name has to be registered: a missing key yields undefined, which is not a record.
Instance Record(const Value& name) { return rt::Obj(kDsMapFindValue({FontMap(), name})); }
Instance State() { return rt::Obj(scr::__zuduraze_get_state()); }

// A registered font record with one glyph per code (columns in the given order).
Value MakeFont(const char* name, const std::vector<int>& codes, int columns = -1) {
    // Without a column count there is one column per code. A larger count leaves columns at the
    // end that no glyph uses, which the filtering test needs.
    Value made = rt::New(&txl_Script___zuduraze_class_font, {name, columns < 0 ? int(codes.size()) : columns, false});
    Instance record = rt::Obj(made);
    // Each code points to the column of its place in the list: {67, 65} puts 67 in column 0 and 65
    // in column 1.
    for (size_t i = 0; i < codes.size(); ++i) bi::ds_map_set({record[v::__glyphs_map], codes[i], int(i)});
    return made;
}

// Both ends are included, so Codes(32, 126) holds 95 codes.
std::vector<int> Codes(int first, int last) {
    std::vector<int> codes;
    for (int c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

// A result of the glyph ranges as text: "[32,126][160,255]".
std::string Ranges(const Value& ranges) {
    // Each entry is an array of a first and a last code. Ranges follow each other without a
    // separator, and no ranges give an empty string.
    std::string text;
    for (int i = 0; i < bi::array_length(ranges).Int(); ++i) {
        const Value range = bi::array_get({ranges, i});
        text += "[" + Text(bi::string(bi::array_get({range, 0}))) + "," + Text(bi::string(bi::array_get({range, 1}))) + "]";
    }
    return text;
}

// Tests rename, rescale and destroy the project's fonts, and later tests look for them under their
// first names, so each one boots a world of its own.
class RichtextApi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        g_refreshes = 0;
    }
    // The switch is global and would outlast the test that sets it, leaving later tests without
    // sounds. TearDown also runs after a failed assertion, so it is put back here.
    void TearDown() override { g_Switches.noAudio = false; }
    // What the log gained since the mark.
    std::string LogSince(size_t mark) const { return world.Log().substr(mark); }
    GameWorld world;
};

// ---- Fonts ----

TEST_F(RichtextApi, GlyphRangesAreRunsOfConsecutiveCodesInBothForms) {
    std::vector<int> latin = Codes(32, 126), upper = Codes(160, 255);
    latin.insert(latin.begin(), upper.begin(), upper.end());  // map order does not matter
    struct Case {
        const char* font;
        std::vector<int> codes;
        const char* numbers;
        const char* hex;
    };
    // A lone code is a range with equal ends. 65 and 67 are split because 66 is missing, and they
    // come out in rising order although 67 was added first. In the hexadecimal form code 0 reads
    // "null" and not sixteen zeros.
    const Case cases[] = {
        {"t_latin", latin, "[32,126][160,255]",
         "[0000000000000020,000000000000007E][00000000000000A0,00000000000000FF]"},
        {"t_single", {65}, "[65,65]", "[0000000000000041,0000000000000041]"},
        {"t_gap", {67, 65}, "[65,65][67,67]", "[0000000000000041,0000000000000041][0000000000000043,0000000000000043]"},
        {"t_zero", {0, 1, 2}, "[0,2]", "[null,0000000000000002]"},
        {"t_empty", {}, "", ""},
    };
    for (const Case& c : cases) {
        MakeFont(c.font, c.codes);
        EXPECT_EQ(Ranges(scr::zuduraze_font_get_glyph_ranges(c.font)), c.numbers) << c.font;
        // An undefined second argument has to mean the same as leaving it out.
        EXPECT_EQ(Ranges(scr::zuduraze_font_get_glyph_ranges({c.font, Value()})), c.numbers) << c.font;
        EXPECT_EQ(Ranges(scr::zuduraze_font_get_glyph_ranges({c.font, true})), c.hex) << c.font;
    }
    const Value ranges = scr::zuduraze_font_get_glyph_ranges("t_latin");
    // The text comparison above cannot tell the number 160 from the string "160", so the type is
    // checked separately.
    EXPECT_TRUE(bi::is_real(bi::array_get({bi::array_get({ranges, 1}), 0})).Truthy());
    // A project font, as the loader registered it.
    EXPECT_EQ(Ranges(scr::zuduraze_font_get_glyph_ranges("fnt_demo")).rfind("[32,", 0), 0u);
}

// Only the question whether a font exists may be asked of an unknown name. The other five calls
// end with the same message, which names the font asked for.
TEST_F(RichtextApi, QueriesOfAnUnregisteredFontAreFatalButExistsIsNot) {
    EXPECT_TRUE(scr::zuduraze_font_exists("fnt_demo").Truthy());
    EXPECT_FALSE(scr::zuduraze_font_exists("t_none").Truthy());
    EXPECT_TRUE(scr::zuduraze_font_has_character({"fnt_demo", "A"}).Truthy());
    EXPECT_TRUE(scr::zuduraze_font_has_character({"fnt_demo", "Ab"}).Truthy());
    EXPECT_FALSE(scr::zuduraze_font_has_character({"fnt_demo", "\xC3\xA9"}).Truthy());  // é lies past the range
    const std::string fatal = "Zuduraze:\nFont \"t_none\" not recognised\n ";
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_has_character({"t_none", "A"}); }), fatal);
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_get_glyph_ranges("t_none"); }), fatal);
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_rename({"t_none", "t_other"}); }), fatal);
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_scale({"t_none", 2}); }), fatal);
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_force_bilinear_filtering({"t_none", true}); }), fatal);
}

// A font's asset index is refused and leaves the setting as it was. A string is taken without a
// look at the registry, so the default may name a font that is not loaded.
TEST_F(RichtextApi, TheDefaultFontTakesAnyNameButOnlyANameAndFollowsARename) {
    EXPECT_EQ(Text(scr::zuduraze_font_get_default()), "zuduraze_fallback_font");
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_font_set_default(kAssetGetIndex("fnt_demo")); }),
              "Zuduraze:\nThe default font should be defined using its name as a string.\n(Input was an invalid datatype)\n ");
    EXPECT_EQ(Text(scr::zuduraze_font_get_default()), "zuduraze_fallback_font");
    scr::zuduraze_font_set_default("t_not_loaded");
    EXPECT_EQ(Text(scr::zuduraze_font_get_default()), "t_not_loaded");

    scr::zuduraze_font_set_default("fnt_demo");
    // Renaming some other font must leave the default alone; renaming the default itself, below,
    // must carry the setting along.
    scr::zuduraze_font_rename({"fnt_2", "t_two"});  // not the default
    EXPECT_EQ(Text(scr::zuduraze_font_get_default()), "fnt_demo");
    // Kept to show that the rename files the same record under the new key and does not make a
    // copy.
    const Value record = kDsMapFindValue({FontMap(), "fnt_demo"});
    scr::zuduraze_font_rename({"fnt_demo", "t_demo"});
    EXPECT_EQ(Text(scr::zuduraze_font_get_default()), "t_demo");
    EXPECT_FALSE(scr::zuduraze_font_exists("fnt_demo").Truthy());
    EXPECT_TRUE(kDsMapFindValue({FontMap(), "t_demo"}) == record);
}

// The key in the map and the name inside the record have to change together, because destroying a
// record goes by one to remove the other.
TEST_F(RichtextApi, ARenameKeepsTheRecordsNameWithItsKey) {
    const Value record = kDsMapFindValue({FontMap(), "fnt_demo"});
    // Onto its own name: still registered, unchanged.
    scr::zuduraze_font_rename({"fnt_demo", "fnt_demo"});
    EXPECT_TRUE(kDsMapFindValue({FontMap(), "fnt_demo"}) == record);
    scr::zuduraze_font_rename({"fnt_demo", "t_moved"});
    EXPECT_EQ(Text(rt::Obj(record)[v::__name]), "t_moved");
    // Destroying it removes the key it is filed under now.
    rt::CallMember(rt::Obj(record), kDestroy);
    // If the record had kept its old name, destroying it would have left "t_moved" behind.
    EXPECT_FALSE(scr::zuduraze_font_exists("t_moved").Truthy());
    // Onto another registered font: that name now leads to the moved record.
    const Value two = kDsMapFindValue({FontMap(), "fnt_2"});
    scr::zuduraze_font_rename({"fnt_2", "zuduraze_fallback_font"});
    // The record that held this name before is no longer reachable through the map.
    EXPECT_TRUE(kDsMapFindValue({FontMap(), "zuduraze_fallback_font"}) == two);
    EXPECT_FALSE(scr::zuduraze_font_exists("fnt_2").Truthy());
}

TEST_F(RichtextApi, ScalingIsCumulativeOverRowsThreeToTenOfEveryColumn) {
    Instance record = Record("fnt_demo");
    const Value grid = record[v::__glyph_data_grid];
    const int columns = kDsGridWidth(grid).Int();
    // A flat copy of the grid as text, column by column: row r of column c is at c *
    // kGlyphPropertyCount + r. The loops below read it back with the same formula. Text also
    // allows comparing cells that hold no number.
    std::vector<std::string> before;
    for (int c = 0; c < columns; ++c)
        for (int row = 0; row < rt::kGlyphPropertyCount; ++row) before.push_back(Text(bi::string(kDsGridGet({grid, c, row}))));
    // Two doublings must multiply: the stored scale becomes 4, not 2.
    scr::zuduraze_font_scale({"fnt_demo", 2});
    scr::zuduraze_font_scale({"fnt_demo", 2});
    EXPECT_EQ(Value(record[v::__scale]).Real(), 4);
    for (int c = 0; c < columns; ++c) {
        for (int row = 0; row < rt::kGlyphPropertyCount; ++row) {
            const Value now = kDsGridGet({grid, c, row});
            const std::string& was = before[size_t(c * rt::kGlyphPropertyCount + row)];
            // These rows hold sizes and offsets that follow the scale, so each must be four times
            // its old value. The rest, such as the character itself, must come through unchanged.
            if (row >= rt::kGlyphXOffset && row <= rt::kGlyphScale)
                EXPECT_EQ(now.Real(), std::stod(was) * 4) << c << "," << row;
            else
                EXPECT_EQ(Text(bi::string(now)), was) << c << "," << row;
        }
    }
    // The map gives the column of the space, code 32. The font's height is taken from that glyph,
    // so it must match the grid after scaling too.
    const Value space = kDsMapFindValue({record[v::__glyphs_map], 32});
    EXPECT_EQ(Value(record[v::__height]).Real(), kDsGridGet({grid, space, rt::kGlyphHeight}).Real());
    // Without this the comparison above would also pass if both heights were zero.
    EXPECT_GT(Value(record[v::__height]).Real(), 0);
}

// Three glyphs in five columns: the setting is written to as many columns as there are glyphs,
// counted from the left, so columns 3 and 4 keep what they had.
TEST_F(RichtextApi, ForcedBilinearFilteringCoversAsManyColumnsAsTheGlyphMapHas) {
    Instance record = rt::Obj(MakeFont("t_filter", {65, 66, 67}, 5));
    const Value grid = record[v::__glyph_data_grid];
    // 7 is a marker that neither setting would write, so an untouched column can be told from one
    // that was set.
    for (int c = 0; c < 5; ++c) bi::ds_grid_set({grid, c, rt::kGlyphBilinear, 7});
    scr::zuduraze_font_force_bilinear_filtering({"t_filter", true});
    for (int c = 0; c < 5; ++c) EXPECT_EQ(kDsGridGet({grid, c, rt::kGlyphBilinear}).Real(), c < 3 ? 1 : 7) << c;
    scr::zuduraze_font_force_bilinear_filtering("t_filter");  // no setting: the override goes
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(kDsGridGet({grid, c, rt::kGlyphBilinear}).IsUndefined()) << c;
}

// Each registered member gets the whole family, in the order regular, bold, italic, bold italic. A
// name that is not registered is still stored in its slot. A value that is not a string is stored
// as undefined, as is a style that was not passed.
TEST_F(RichtextApi, AStyleFamilyReachesEveryRegisteredMember) {
    struct Case {
        std::vector<Value> family;
        const char* changed[2];  // registered members that take the family
        const char* unchanged;
    };
    const Case cases[] = {
        {{"fnt_demo", "fnt_2"}, {"fnt_demo", "fnt_2"}, "zuduraze_fallback_font"},
        {{"zuduraze_fallback_font", "t_absent", 5, "zuduraze_fallback_font"}, {"zuduraze_fallback_font", nullptr}, "fnt_demo"},
    };
    for (const Case& c : cases) {
        // A marker on a font outside the family, so that any write to it would show at the end of
        // the round.
        Record(c.unchanged)[v::__style_bold] = "keep";
        // The argument list is fixed where the call is written, so each family size needs its own
        // call. Passing two names, and not four with undefined ones, tests the short form as well.
        switch (c.family.size()) {
            case 2: scr::zuduraze_font_set_style_family({c.family[0], c.family[1]}); break;
            default: scr::zuduraze_font_set_style_family({c.family[0], c.family[1], c.family[2], c.family[3]}); break;
        }
        for (const char* name : c.changed) {
            if (!name) continue;
            Instance record = Record(name);
            // The order must match the order of the arguments, since slot i is compared with
            // family entry i.
            const txl::VariableName* slots[] = {&v::__style_regular, &v::__style_bold, &v::__style_italic,
                                                &v::__style_bold_italic};
            for (size_t i = 0; i < 4; ++i) {
                // In the second case the 5 sits in slot 2, so the italic must be undefined while
                // the bold italic after it is still set.
                const Value expected =
                    i < c.family.size() && bi::is_string(c.family[i]).Truthy() ? c.family[i] : Value();
                EXPECT_EQ(Text(bi::string(record[*slots[i]])), Text(bi::string(expected))) << name << " " << i;
            }
        }
        // Fails if the call reached a font that the family does not name.
        EXPECT_EQ(Text(Record(c.unchanged)[v::__style_bold]), "keep");
    }
}

// ---- Colours ----

TEST_F(RichtextApi, RgbToBgrSwapsTheOuterBytesOfTheLow32Bits) {
    // The input is cut to a whole number and to its low 32 bits, then the lowest and third bytes
    // trade places: 0x123456 becomes 0x563412. The top byte stays, so 0x7F123456 gives 0x7F563412.
    // Bit 32 of 0x1000000FF is lost, -1 turns into 4294967295, 255.9 counts as 255, and a numeric
    // string is converted first.
    struct Case {
        Value in;
        double out;
    };
    for (const Case& c : {Case{double(0xFF0000), 255}, Case{double(0x123456), double(0x563412)},
                          Case{double(0x7F123456), double(0x7F563412)}, Case{double(0x1000000FF), double(0xFF0000)},
                          Case{-1, 4294967295.0}, Case{255.9, double(0xFF0000)}, Case{"255", double(0xFF0000)}}) {
        const Value out = scr::zuduraze_rgb_to_bgr(c.in);
        EXPECT_EQ(out.Real(), c.out) << Text(bi::string(c.in));
        // The type is checked for each input, because the numeric comparison alone would accept a
        // plain real as well.
        EXPECT_EQ(Text(bi::typeof(out)), "int64");
    }
    EXPECT_NE(ErrorOf([] { scr::zuduraze_rgb_to_bgr(Value()); }), "");
}

// A refresh rebuilds the cached text, so setting a colour to the value it has must not ask for
// one.
TEST_F(RichtextApi, AColourChangeRefreshesCachedTextOnceAndOnlyWhenSomethingChanged) {
    const Value element = scr::zuduraze("Colours");
    // Set on this one element, where it takes the place of the class's method, so the counter sees
    // this element's refreshes and no others.
    bi::variable_struct_set({element, "refresh", rt::MethodUnbound(&txl_Script_richtext_api_test_count_refresh)});
    struct Step {
        const char* name;
        Value colour;
        int refreshes;  // after the step
        bool present;
    };
    // The order matters, as the counts run on. A new colour gives 1; the same value, and one
    // within the comparison tolerance, leave it there. 65280 gives 2 and removing the colour gives
    // 3. Removing it again, removing an unknown name, and setting c_red to the 255 it has already
    // change nothing.
    const Step steps[] = {
        {"c_test", 255, 1, true},     {"c_test", 255, 1, true},         {"c_test", 255.000001, 1, true},
        {"c_test", 65280, 2, true},   {"c_test", Value(), 3, false},    {"c_test", Value(), 3, false},
        {"c_never", Value(), 3, false}, {"c_red", 255, 3, true},
    };
    for (const Step& s : steps) {
        scr::zuduraze_color_set({s.name, s.colour});
        EXPECT_EQ(g_refreshes, s.refreshes) << s.name;
        EXPECT_EQ(scr::zuduraze_color_get(s.name).IsUndefined(), !s.present) << s.name;
    }
    scr::zuduraze_color_set({"c_big", 123456789});  // no range check
    EXPECT_EQ(scr::zuduraze_color_get("c_big").Real(), 123456789);
    // The name of another colour is not accepted as a value. The failed call must also leave
    // c_test removed, as the steps above left it.
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_color_set({"c_test", "c_red"}); }),
              "Zuduraze:\nColour values should be 24-bit BGR values\n ");
    EXPECT_TRUE(scr::zuduraze_color_get("c_test").IsUndefined());
}

// ---- Sound aliases ----

TEST_F(RichtextApi, AliasesAreAddedOnceAndTheAliasIsTestedBeforeTheSound) {
    // A real sound, needed so that the failures below come from the alias or from the bad index
    // and not from this one.
    const Value jump = kAssetGetIndex("snd_demo_jump");
    ASSERT_TRUE(bi::audio_exists(jump).Truthy());
    scr::zuduraze_external_sound_add({jump, "hop"});
    EXPECT_TRUE(scr::zuduraze_external_sound_exists("hop").Truthy());
    // The alias leads to the sound's index itself.
    EXPECT_TRUE(kDsMapFindValue({scr::__zuduraze_get_external_sound_map(), "hop"}) == jump);
    const std::string twice = "Zuduraze:\nExternal sound alias \"hop\" already exists\n ";
    EXPECT_EQ(ErrorOf([&] { scr::zuduraze_external_sound_add({jump, "hop"}); }), twice);
    // 99999 is no sound either, yet the message is about the alias. With the free alias "boing"
    // the same index gets the message about the sound.
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_external_sound_add({99999, "hop"}); }), twice);
    EXPECT_EQ(ErrorOf([] { scr::zuduraze_external_sound_add({99999, "boing"}); }),
              "Zuduraze:\nAudio asset 99999 could not be found\n ");
    EXPECT_FALSE(scr::zuduraze_external_sound_exists("boing").Truthy());
    scr::zuduraze_external_sound_remove("hop");
    // Removing an alias that was not added has to pass without an error.
    scr::zuduraze_external_sound_remove("never");
    EXPECT_FALSE(scr::zuduraze_external_sound_exists("hop").Truthy());
    // Once removed, the alias is free again.
    EXPECT_EQ(ErrorOf([&] { scr::zuduraze_external_sound_add({jump, "hop"}); }), "");
}

TEST_F(RichtextApi, WithAudioOffEveryAliasIsFatal) {
    g_Switches.noAudio = true;  // as the -noaudio switch leaves it
    // The sounds still have their indices, so the lookup by name works; it is audio_exists that
    // says no, and the add call relies on it. No alias may be left behind after the failure.
    for (const char* sound : {"snd_demo_jump", "snd_demo_goal"}) {
        const Value index = kAssetGetIndex(sound);
        EXPECT_FALSE(bi::audio_exists(index).Truthy());
        EXPECT_EQ(ErrorOf([&] { scr::zuduraze_external_sound_add({index, sound}); }),
                  "Zuduraze:\nAudio asset " + Text(bi::string(index)) + " could not be found\n ");
        EXPECT_FALSE(scr::zuduraze_external_sound_exists(sound).Truthy());
    }
}

TEST_F(RichtextApi, TheThicknessOffsetIsStoredAsGiven) {
    // The second call replaces the first and does not add to it: the result is -3, not -2.9. A
    // negative value is kept without clamping.
    scr::zuduraze_msdf_thickness_offset(0.1);
    EXPECT_EQ(Value(State()[v::__msdf_thickness_offset]).Real(), 0.1);
    scr::zuduraze_msdf_thickness_offset(-3);
    EXPECT_EQ(Value(State()[v::__msdf_thickness_offset]).Real(), -3);
}

// ---- Macros ----

TEST_F(RichtextApi, MacroNamesTakenByColoursEffectsOrTypistEventsAreRefusedWithTheirWarnings) {
    const Value macro = rt::MethodUnbound(&txl_Script_richtext_api_test_macro);
    struct Case {
        const char* name;
        const char* as;  // nullptr: accepted
    };
    // Effects are matched as spelled, in lower or upper case and with or without a leading slash.
    // The mixed "Wave" matches none of these and is accepted, and so is the name of a font, which
    // is not among the names checked.
    for (const Case& c : {Case{"c_red", "a colour"}, Case{"c_amaranth", "a colour"}, Case{"wave", "an effect"},
                          Case{"WAVE", "an effect"}, Case{"/wave", "an effect"}, Case{"/SLANT", "an effect"},
                          Case{"pause", "a typist event"}, Case{"speed", "a typist event"},
                          Case{"/speed", "a typist event"}, Case{"Wave", nullptr}, Case{"fnt_demo", nullptr}}) {
        // The length of the log before the call, so that the comparison covers just what this call
        // wrote.
        const size_t mark = world.Log().size();
        scr::zuduraze_add_macro({c.name, macro});
        const bool stored = kDsMapExists({scr::__zuduraze_get_macros_map(), c.name}).Truthy();
        if (c.as) {
            // The whole of the new text is compared, so a second warning for the same name would
            // fail as well.
            EXPECT_EQ(LogSince(mark), std::string("Zuduraze: Warning! Macro name \"") + c.name +
                                          "\" has already been defined as " + c.as + "\n")
                << c.name;
            // Refusing a name is a warning and not an error: the call returns normally, and the
            // map shows that nothing was stored.
            EXPECT_FALSE(stored) << c.name;
        } else {
            EXPECT_EQ(LogSince(mark), "") << c.name;
            EXPECT_TRUE(stored) << c.name;
        }
    }
    // An event a typist registry added later is refused the same way.
    bi::ds_map_set({scr::__zuduraze_get_typewriter_events_map(), "t_event", Value()});
    const size_t mark = world.Log().size();
    scr::zuduraze_add_macro({"t_event", macro});
    EXPECT_NE(LogSince(mark).find("\"t_event\" has already been defined as a typist event"), std::string::npos);
}

// The later macro wins, and the warning names the one being replaced, not the new one.
TEST_F(RichtextApi, ASecondRegistrationReplacesTheMacroAndSaysEvent) {
    const Value first = rt::MethodUnbound(&txl_Script_richtext_api_test_macro);
    const Value second = kAssetGetIndex("zuduraze");  // a script's index
    scr::zuduraze_add_macro({"t_macro", first});
    size_t mark = world.Log().size();
    scr::zuduraze_add_macro({"t_macro", second});
    // A method is named by its text form, whereas a script index, in the second warning, is named
    // by the script: "zuduraze".
    EXPECT_EQ(LogSince(mark), "Zuduraze: Warning! Overwriting event [t_macro] tied to \"" + Text(bi::string(first)) + "\"\n");
    EXPECT_TRUE(kDsMapFindValue({scr::__zuduraze_get_macros_map(), "t_macro"}) == second);
    mark = world.Log().size();
    scr::zuduraze_add_macro({"t_macro", first});
    EXPECT_EQ(LogSince(mark), "Zuduraze: Warning! Overwriting event [t_macro] tied to \"zuduraze\"\n");
}

// The name must be a string, and the function must be a method or the index of an existing script.
// A script's name as a string is not enough, and the message reports the type that was passed.
TEST_F(RichtextApi, AMacroNeedsANameAndAFunction) {
    const Value macro = rt::MethodUnbound(&txl_Script_richtext_api_test_macro);
    struct Case {
        Value name, function;
        std::string message;
    };
    const Case cases[] = {
        {12, macro, "Macro names should be strings.\n(Input to script was \"12\")"},
        {"t_bad", Value(), "Invalid function provided\n(Input datatype was \"undefined\")"},
        {"t_bad", 99999, "Invalid function provided\n(Input datatype was \"number\")"},
        {"t_bad", "zuduraze", "Invalid function provided\n(Input datatype was \"string\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { scr::zuduraze_add_macro({c.name, c.function}); }), "Zuduraze:\n" + c.message + "\n ");
        // A failed call must not leave a half-made entry under the name.
        EXPECT_FALSE(kDsMapExists({scr::__zuduraze_get_macros_map(), "t_bad"}).Truthy());
    }
}

// ---- Animation parameters ----

const double kDefaults[21] = {4, 50, 0.2, 2, 0.4, 0.5, 0.01, 40, 0.15, 0.4, 0.1, 1, 0.5, 0.2, 0.5, 180, 255, 0.7, 1.2, 0.4, 0.25};

// Fetches the shared array each time, so it shows the values as they are now.
Value Slot(int i) { return bi::array_get({scr::__zuduraze_get_anim_properties(), i}); }
bool Flag(const txl::VariableName& name) { return Value(State()[name]).Truthy(); }

// What a draw with one shader kind does with the flags: a pending upload is sent and recorded.
void Upload(const txl::VariableName& desync, const txl::VariableName& toDefault, const txl::VariableName& isDefault) {
    // Works on the shared state directly, so the tests can play the part of a draw without
    // drawing.
    Instance state = State();
    // With nothing pending a draw leaves the flags alone.
    if (!Value(state[desync]).Truthy()) return;
    state[desync] = false;
    // Remembers whether the values just sent were the defaults. The to-default flag itself is left
    // standing, which is why it still reads 1 after an upload of the defaults.
    state[isDefault] = Value(state[toDefault]);
}
void UploadStandard() { Upload(v::__standard_anim_desync, v::__standard_anim_desync_to_default, v::__standard_anim_default); }
void UploadMsdf() { Upload(v::__msdf_anim_desync, v::__msdf_anim_desync_to_default, v::__msdf_anim_default); }

// For each of the two shaders: an upload is pending, that upload would send the defaults, and the
// shader has the defaults now.
struct Flags {
    bool standardDesync, standardToDefault, standardDefault, msdfDesync, msdfToDefault, msdfDefault;
};
Flags ReadFlags() {
    return {Flag(v::__standard_anim_desync), Flag(v::__standard_anim_desync_to_default), Flag(v::__standard_anim_default),
            Flag(v::__msdf_anim_desync),     Flag(v::__msdf_anim_desync_to_default),     Flag(v::__msdf_anim_default)};
}
// One digit per flag, the standard shader's three and then the MSDF shader's three. "101101"
// reads, for both: an upload pending, not of the defaults, to a shader that still has them.
std::string Describe(const Flags& f) {
    std::string s;
    for (bool b : {f.standardDesync, f.standardToDefault, f.standardDefault, f.msdfDesync, f.msdfToDefault, f.msdfDefault})
        s += b ? '1' : '0';
    return s;
}
// Stops at the first slot that differs, and so covers all 21 values in a single yes or no.
bool AtDefaults() {
    for (int i = 0; i < 21; ++i)
        if (!(Slot(i) == kDefaults[i])) return false;
    return true;
}

TEST_F(RichtextApi, StartUpLeavesTheDefaultsWithBothUploadsPending) {
    EXPECT_TRUE(AtDefaults());
    // Pending, to the defaults, not yet in the shader. After both uploads each group of three
    // turns from 110 into 011.
    EXPECT_EQ(Describe(ReadFlags()), "110110");
    UploadStandard();
    UploadMsdf();
    EXPECT_EQ(Describe(ReadFlags()), "011011");
}

TEST_F(RichtextApi, ASetterWritesItsWholeGroupAndRaisesBothUploadsOnlyOnAChange) {
    // Starts from settled flags, "011011", so that any flag a setter raises stands out.
    UploadStandard();
    UploadMsdf();
    struct Case {
        Value (*call)(const txl::Arguments&);
        // Where the group starts in the shared array and how many values it has. The groups follow
        // each other without gaps from slot 0 to slot 19; slot 20 belongs to none of these
        // setters.
        int first, count;
    };
    // Each group: unchanged and within the tolerance change nothing; one new value writes all of it.
    const Case cases[] = {
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_wave(a); }, 0, 3},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_shake(a); }, 3, 2},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_rainbow(a); }, 5, 2},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_wobble(a); }, 7, 2},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_pulse(a); }, 9, 2},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_wheel(a); }, 11, 3},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_cycle(a); }, 14, 3},
        {[](const txl::Arguments& a) { return scr::zuduraze_anim_jitter(a); }, 17, 3},
    };
    for (const Case& c : cases) {
        Value same[3], near[3], changed[3];
        // Just the last value of a group changes, by 1: the wave's 4, 50, 0.2 becomes 4, 50, 1.2.
        // Groups of two still get a third argument, 0, which they must ignore.
        for (int i = 0; i < 3; ++i) {
            const double d = i < c.count ? kDefaults[c.first + i] : 0;
            same[i] = d;
            near[i] = d + 0.000001;
            changed[i] = i == c.count - 1 ? d + 1 : d;
        }
        for (const Value* args : {same, near}) {
            // Neither the exact defaults nor values 0.000001 away count as a change, so no upload
            // is asked for and the array stays as it was.
            c.call({args[0], args[1], args[2]});
            EXPECT_EQ(Describe(ReadFlags()), "011011") << c.first;
            EXPECT_TRUE(AtDefaults()) << c.first;
        }
        // A slot the call leaves alone is rewritten too: put a stray value in the first.
        bi::array_set({scr::__zuduraze_get_anim_properties(), c.first, kDefaults[c.first] + 0.0000001});
        c.call({changed[0], changed[1], changed[2]});
        // The comparison is exact, so the stray 0.0000001 in the first slot would show if the
        // setter had written just the value that changed.
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(Slot(c.first + i).Real(), changed[i].Real()) << c.first + i;
        EXPECT_EQ(Describe(ReadFlags()), "101101") << c.first;
        // Puts the array and the flags back, so that the next group starts from the same state.
        scr::zuduraze_anim_reset();
        UploadStandard();
        UploadMsdf();
        EXPECT_TRUE(AtDefaults()) << c.first;
    }
    // Fewer arguments than the group: the rest are stored undefined.
    scr::zuduraze_anim_shake(5);
    EXPECT_EQ(Slot(3).Real(), 5);
    EXPECT_TRUE(Slot(4).IsUndefined());
}

// A reset looks at each shader's flags first. If both have the defaults and nothing is pending, it
// leaves the array alone; otherwise it writes the defaults and marks the uploads.
TEST_F(RichtextApi, AResetWritesTheDefaultsOnlyWhenTheShadersLackThem) {
    struct Case {
        const char* name;
        void (*before)();
        const char* flags;  // after the reset
        bool defaults;      // the array after the reset
    };
    const Case cases[] = {
        // Both shaders have the defaults, nothing pending: nothing is written.
        {"in place", [] { bi::array_set({scr::__zuduraze_get_anim_properties(), 20, 9}); }, "011011", false},
        // Shake, a standard draw, reset: the standard shader gets the defaults again; the MSDF
        // upload raised by the setter stays pending and now sends the defaults.
        {"after a draw", [] { scr::zuduraze_anim_shake({3, 0.25}); UploadStandard(); }, "110111", true},
        // A setter and a reset before any draw: the setter's pending upload becomes the defaults.
        {"before a draw", [] { scr::zuduraze_anim_shake({3, 0.25}); }, "111111", true},
    };
    for (const Case& c : cases) {
        // Brings the array and flags to the settled state, whatever the case before left.
        scr::zuduraze_anim_reset();
        UploadStandard();
        UploadMsdf();
        c.before();
        scr::zuduraze_anim_reset();
        // In the second case the setter gives 101101, the standard draw turns that into 000101,
        // and the reset into 110111. In the third no draw comes between, so both shaders still
        // have the defaults while an upload is pending: 111111.
        EXPECT_EQ(Describe(ReadFlags()), c.flags) << c.name;
        // In the first case slot 20 still holds the stray 9, which is how a skipped write can be
        // seen.
        EXPECT_EQ(AtDefaults(), c.defaults) << c.name;
        // Restored by hand, because a reset that finds nothing to do would leave the 9 in place.
        bi::array_set({scr::__zuduraze_get_anim_properties(), 20, 0.25});
    }
}

// The blink values live in the state and not in the shared array, so neither setting them nor
// resetting them may touch the upload flags.
TEST_F(RichtextApi, TheBlinkTimingTakesItsValuesAndAResetRestoresIt) {
    UploadStandard();
    UploadMsdf();
    scr::zuduraze_anim_blink({10, 20, 5});
    EXPECT_EQ(Value(State()[v::__blink_on_duration]).Real(), 10);
    EXPECT_EQ(Value(State()[v::__blink_off_duration]).Real(), 20);
    EXPECT_EQ(Value(State()[v::__blink_time_offset]).Real(), 5);
    EXPECT_EQ(Describe(ReadFlags()), "011011");  // read at every draw: no upload
    scr::zuduraze_anim_reset();
    // The flags said that both shaders had the defaults, in which case the reset leaves the array
    // alone. The blink timing must come back even then.
    EXPECT_EQ(Value(State()[v::__blink_on_duration]).Real(), 50);
    EXPECT_EQ(Value(State()[v::__blink_off_duration]).Real(), 50);
    EXPECT_EQ(Value(State()[v::__blink_time_offset]).Real(), 0);
    EXPECT_EQ(Describe(ReadFlags()), "011011");
}

TEST_F(RichtextApi, ThePublicCallsAreBoundToGlobalNames) {
    // A selection from each group of calls, including the old-style draw functions. A name that is
    // not bound would give a value that is no method.
    for (const char* name : {"zuduraze_font_exists", "zuduraze_font_scale", "zuduraze_font_set_style_family",
                             "zuduraze_color_set", "zuduraze_rgb_to_bgr", "zuduraze_external_sound_add",
                             "zuduraze_msdf_thickness_offset", "zuduraze_add_macro", "zuduraze_anim_wave",
                             "zuduraze_anim_reset", "draw_text_zuduraze", "draw_text_zuduraze_shadowed_ext",
                             "string_length_zuduraze"})
        EXPECT_TRUE(kIsMethod(kVariableGlobalGet(name)).Truthy()) << name;
}

}  // namespace richtext_api_test
