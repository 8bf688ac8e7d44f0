// The layout stages on a bare model over an element-shaped struct with the element's default
// settings, read back from the generator state.
#include "Richtext_Generator_Fixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace richtext_generator_test {

// ---- Limits ----

TEST_F(RichtextGenerator, DefaultSettingsGiveNoBoxOnePixelLinesAndFullSpacing) {
    RunLimits();
    EXPECT_EQ(Member(v::__model_max_width), kInf);
    EXPECT_EQ(Member(v::__model_max_height), kInf);
    // The state and the element use the same name for this limit: the element still holds -1, and
    // Member reads the 1 stored in the state.
    EXPECT_EQ(Member(v::__line_height_min), 1);
    EXPECT_EQ(Member(v::__line_height_max), kInf);
    EXPECT_EQ(Member(v::__line_spacing_add), 0);
    EXPECT_EQ(Member(v::__line_spacing_multiply), 1);
    // Checked on the raw value, since undefined, not an empty array, is what marks a text without
    // a curve.
    EXPECT_TRUE(Value(Generator()[v::__bezier_lengths_array]).IsUndefined());
}

TEST_F(RichtextGenerator, BoxIsTheSettingLessPaddingsOrNoLimit) {
    struct Case {
        double wrap, before, after, expected;
    };
    // 100 - 30 - 30 leaves 40. 50 - 60 is negative and so means no limit, as the setting -1 does,
    // but 60 - 60 = 0 stays a real box of size 0.
    for (const Case& c : {Case{100, 30, 30, 40}, Case{50, 30, 30, kInf}, Case{-1, 0, 0, kInf}, Case{60, 30, 30, 0},
                          Case{200, 0, 0, 200}}) {
        SCOPED_TRACE(c.wrap);
        E()[v::__wrap_max_width] = c.wrap;
        E()[v::__padding_l] = c.before;
        E()[v::__padding_r] = c.after;
        // The same numbers go on the vertical axis, so one expected value checks both and a
        // padding taken from the wrong side would show up when a test's axes differ.
        E()[v::__wrap_max_height] = c.wrap;
        E()[v::__padding_t] = c.before;
        E()[v::__padding_b] = c.after;
        RunLimits();
        EXPECT_EQ(Member(v::__model_max_width), c.expected);
        EXPECT_EQ(Member(v::__model_max_height), c.expected);
    }
}

TEST_F(RichtextGenerator, LineHeightLimitsKeepSettingsAndMapNegativesToOneAndNoLimit) {
    // Both values are positive, so they pass through unchanged; the negative defaults are covered
    // by the first test.
    E()[v::__line_height_min] = 12;
    E()[v::__line_height_max] = 40;
    RunLimits();
    EXPECT_EQ(Member(v::__line_height_min), 12);
    EXPECT_EQ(Member(v::__line_height_max), 40);
}

TEST_F(RichtextGenerator, StraightCurveBecomesTheWidthWithAWarningOnlyOverAFiniteBox) {
    SetCurve({100, 0, 200, 0, 300, 0});
    // The width becomes 300 both without a box and with one of 120, but only the second replaces a
    // width that was asked for, so only it warns.
    for (double wrap : {-1.0, 120.0}) {
        SCOPED_TRACE(wrap);
        E()[v::__wrap_max_width] = wrap;
        // The log keeps growing across runs, so its length is noted here and only the text added
        // after it is searched.
        const size_t logBefore = world.Log().size();
        RunLimits();
        const Value lengths = Generator()[v::__bezier_lengths_array];
        // Stops the test on a wrong count, as the reads below go up to index 19.
        ASSERT_EQ(bi::array_length(lengths).Int(), 20);
        EXPECT_EQ(bi::array_get({lengths, 0}).Real(), 0);
        // The total is a sum of segment lengths in floating point, so it is compared with a
        // tolerance, while the first entry is exactly 0.
        EXPECT_NEAR(bi::array_get({lengths, 19}).Real(), 300, 1e-6);
        // Points along a straight line: the lengths rise with every entry.
        for (int k = 1; k < 20; ++k)
            EXPECT_GT(bi::array_get({lengths, k}).Real(), bi::array_get({lengths, k - 1}).Real()) << k;
        EXPECT_NEAR(Member(v::__model_max_width), 300, 1e-6);
        const std::string added = world.Log().substr(logBefore);
        // The length is the polyline's, in the runtime's string form (300 up to rounding).
        const bool warned =
            added.find("Zuduraze: Warning! Maximum width (120) has been replaced with Bezier curve length (300") !=
                std::string::npos &&
            added.find("). Use -1 as the maximum width to turn off this warning") != std::string::npos;
        EXPECT_EQ(warned, wrap > 0) << added;
    }
}

TEST_F(RichtextGenerator, CurveWhoseEndIsItsFirstControlPointIsNoCurve) {
    // The first and last pairs are both (50, 50); the middle pair (80, 0) differs and still does
    // not make it a curve.
    SetCurve({50, 50, 80, 0, 50, 50});
    E()[v::__wrap_max_width] = 90;
    RunLimits();
    EXPECT_TRUE(Value(Generator()[v::__bezier_lengths_array]).IsUndefined());
    // With no curve to take its place, the box keeps its own 90.
    EXPECT_EQ(Member(v::__model_max_width), 90);
}

TEST_F(RichtextGenerator, LineSpacingIsPixelsOrAPercentageAndAnythingElseIsFatal) {
    struct Case {
        Value spacing;
        double add, multiply;
        bool fatal, traced;
    };
    // The number 20 adds 20 pixels and sets the multiplier to 0, while "200%" adds nothing and
    // multiplies by 2. "150" is refused although it reads as a number, because a string needs the
    // percent sign. "abc%" has the sign, so its conversion is tried and fails, which is why it
    // alone leaves a trace.
    const std::vector<Case> cases = {{20, 20, 0, false, false},       {"200%", 0, 2, false, false},
                                     {"50%", 0, 0.5, false, false},   {"150", 0, 0, true, false},
                                     {"", 0, 0, true, false},         {"abc%", 0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(bi::string(c.spacing)));
        E()[v::__line_spacing] = c.spacing;
        const size_t logBefore = world.Log().size();
        // A fatal spacing stores nothing: the reset's zeros stay.
        const std::string error = ErrorOf([&] { RunLimits(); });
        if (c.fatal) {
            EXPECT_EQ(error, "Zuduraze:\nCould not parse line spacing \"" + Text(c.spacing) +
                                 "\"\nLine spacing must be number or percentage strings e.g. \"200%\"\n ");
            EXPECT_EQ(Member(v::__model_max_width), 0);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Member(v::__line_spacing_add), c.add);
            EXPECT_EQ(Member(v::__line_spacing_multiply), c.multiply);
        }
        // The conversion's own exception is logged before the library's error.
        const std::string added = world.Log().substr(logBefore);
        // The two patterns cannot match the same spot, as one has a colon right after the name and
        // the other a version. A missing trace gives npos, the largest size, so the comparison
        // alone already fails for it when the error is present.
        const size_t trace = added.find("Zuduraze: "), error_line = added.find("Zuduraze 8.7.1:");
        EXPECT_EQ(trace < error_line && trace != std::string::npos, c.traced) << added;
    }
}

// ---- Parser ----


TEST_F(RichtextParser, TextBecomesGlyphRowsAndTagsControlRows) {
    using rt::CONTROL_COLOUR, rt::CONTROL_FONT, rt::CONTROL_HALIGN, rt::CONTROL_REGION, rt::CONTROL_INDENT_START,
        rt::CONTROL_INDENT_END;
    // Each parse opens with these three control rows, taken from the starting settings, so even an
    // empty text has them.
    const std::vector<int64_t> start = {CONTROL_FONT, CONTROL_HALIGN, CONTROL_COLOUR};
    auto with = [&](std::vector<int64_t> more) {
        std::vector<int64_t> all = start;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        const char* text;
        std::vector<int64_t> codes, kinds;
    };
    // A tag that repeats the current alignment adds no control row, and a new one at the start of
    // the text adds no line feed. "\r\n" counts as one line feed, a page break is a row with code
    // 0, and an unknown tag or one left unclosed at the end writes no glyph.
    const std::vector<Case> cases = {
        {"", {}, start},
        {"a[[b", {'a', '[', 'b'}, start},
        // "[[" is one bracket, the third opens a tag; a new alignment mid-line starts a new line.
        {"a[[[fa_center]b", {'a', '[', 10, 'b'}, with({CONTROL_HALIGN})},
        {"[fa_center]x", {'x'}, with({CONTROL_HALIGN})},
        {"[fa_left]x", {'x'}, start},
        {"x[fa_right]", {'x', 10}, with({CONTROL_HALIGN})},
        {"ab[a,b", {'a', 'b'}, start},
        {"a\r\nb\tc", {'a', 10, 'b', 9, 'c'}, start},
        {"] , x", {']', ' ', ',', ' ', 'x'}, start},
        {"[/page]x[unknown tag]y", {0, 'x', 'y'}, start},
        {"[zwsp][r2l][l2r]", {8203, 8207, 8206}, start},
        {"[nbsp][nbsp,3][&nbsp;,2.9][nbsp,0][nbsp,2,3]", {160, 160, 160, 160, 160, 160, 160}, start},
        {"[region,One]a[/region][indent]b[/indent]",
         {'a', 'b'},
         with({CONTROL_REGION, CONTROL_REGION, CONTROL_INDENT_START, CONTROL_INDENT_END})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text), "");
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(Kinds(), c.kinds);
        // A page break also has code 0, so the closing row is found by its position, the last
        // counted one, and not by its code.
        const int last = Value(Generator()[v::__glyph_count]).Int() - 1;
        EXPECT_EQ(Glyph(last, rt::GLYPH_UNICODE).Real(), 0) << "closing row";
        EXPECT_EQ(Glyph(last, rt::GLYPH_WIDTH).Real(), 0);
    }
}

TEST_F(RichtextParser, StartingControlRowsAndTagParametersKeepTheirText) {
    // Values other than the defaults, so the rows below can only match if they were filled from
    // the settings.
    E()[v::__starting_halign] = 2;
    E()[v::__starting_colour] = 0x123456;
    ASSERT_EQ(Parse("[region, two words]"), "");
    EXPECT_EQ(Text(Control(0, rt::CONTROL_DATA)), "zuduraze_fallback_font");
    EXPECT_EQ(Control(1, rt::CONTROL_DATA).Real(), 2);
    // The setting has no alpha; the row holds the colour with the top byte set to FF, so 0x123456
    // is read back as 0xFF123456.
    EXPECT_EQ(Control(2, rt::CONTROL_DATA).Real(), double(0xFF123456));
    // Row 3 is the first one after the three starting rows, and the space after the comma is kept
    // as part of the name.
    EXPECT_EQ(Text(Control(3, rt::CONTROL_DATA)), " two words");
    // Tags write no glyph here, which leaves the closing row alone.
    EXPECT_EQ(Value(Generator()[v::__glyph_count]).Real(), 1);
}

TEST_F(RichtextParser, AlignmentAfterALineFeedMovesTheFeedBehindTheControl) {
    ASSERT_EQ(Parse("x\n[fa_center]y"), "");
    // The line has already ended, so the new alignment does not add a second line feed.
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'x', 10, 'y'}));
    // A glyph row records how many control rows come before it. "x" follows the three starting
    // ones; the feed counts 4, which places it after the alignment although it was typed before
    // it.
    EXPECT_EQ(Glyph(0, rt::GLYPH_CONTROL_COUNT).Real(), 3);
    EXPECT_EQ(Glyph(1, rt::GLYPH_CONTROL_COUNT).Real(), 4);
}

TEST_F(RichtextParser, WhitespaceRowsUseTheFontsSpace) {
    ASSERT_EQ(Parse(" \t"), "");
    const double space = SpaceMetric(5), line = SpaceMetric(7);
    // With a space of width 0 the comparisons below would hold for rows that were never filled in,
    // so a real width is required first.
    ASSERT_GT(space, 0);
    EXPECT_EQ(Glyph(0, rt::GLYPH_WIDTH).Real(), space);
    EXPECT_EQ(Glyph(0, rt::GLYPH_ADVANCE).Real(), space);
    // A tab is as wide as four spaces.
    EXPECT_EQ(Glyph(1, rt::GLYPH_WIDTH).Real(), 4 * space);
    EXPECT_EQ(Glyph(1, rt::GLYPH_ADVANCE).Real(), 4 * space);
    EXPECT_EQ(Glyph(1, rt::GLYPH_FONT_HEIGHT).Real(), line);
    EXPECT_EQ(Glyph(1, rt::GLYPH_BIDI).Real(), rt::BIDI_WHITESPACE);
}

TEST_F(RichtextParser, KerningIsKeyedByThisCharacterOverThePreviousOne) {
    ASSERT_EQ(Parse("AB"), "");
    // The advance of "B" before any pair is registered, as the base for the comparisons that
    // follow.
    const double plain = Glyph(1, rt::GLYPH_ADVANCE).Real();
    // The current character is in the high 16 bits and the previous one in the low 16: for "AB"
    // that is 66 * 65536 + 65 = 4325441.
    kDsMapSet({Font()[v::__kerning_map], bi::int64(double(('B' << 16) | 'A')), -2});
    // Kerning is applied while the text is parsed, so the new entry shows only after another
    // parse.
    ASSERT_EQ(Parse("AB"), "");
    EXPECT_EQ(Glyph(1, rt::GLYPH_ADVANCE).Real(), plain - 2);
    // A space between them is the previous character instead.
    ASSERT_EQ(Parse("A B"), "");
    // "B" is now row 2, and its key is built with the space's code 32, which has no entry, so the
    // advance is the plain one again.
    EXPECT_EQ(Glyph(2, rt::GLYPH_ADVANCE).Real(), plain);
}

TEST_F(RichtextParser, MissingCharacterIsTheQuestionMarkWithATraceOrNothing) {
    // Hebrew alef: not in the font, which covers ASCII.
    ASSERT_EQ(Parse("a\xD7\x90"), "");
    // The bytes D7 90 are UTF-8 for code 1488; the row stores the question mark's code in its
    // place.
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'a', '?'}));
    EXPECT_NE(world.Log().find("Couldn't find glyph data for character code 1488"), std::string::npos);
    // The direction flag comes from the character in the text, not from the question mark that
    // replaced it.
    EXPECT_TRUE(Value(rt::Obj(model)[v::__has_r2l]).Truthy());
    // Code 63 is the question mark itself; without it there is no substitute left, so the
    // character is dropped and parsing goes on.
    kDsMapDelete({Font()[v::__glyphs_map], 63});
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    ASSERT_EQ(Parse("a\xD7\x90" "b"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'a', 'b'}));
    EXPECT_NE(world.Log().find("Couldn't find \"missing character\" glyph data, character code 63 (?) in font "
                               "\"zuduraze_fallback_font\""),
              std::string::npos);
}

TEST_F(RichtextParser, FirstStrongCharacterSetsTheDirectionUnlessTheHintDoes) {
    struct Case {
        const char* text;
        Value hint;
        int expected;
    };
    // Punctuation and spaces are passed over, and so are the letters inside a tag. A digit settles
    // the direction as left to right, so "12" wins over the Hebrew letter after it. Text with
    // nothing to decide by is left to right, and a hint holds even against the text's own letters.
    const std::vector<Case> cases = {
        {", !? \xD7\x90", Value(), rt::BIDI_R2L},  {"[b]\xD7\x90 x", Value(), rt::BIDI_R2L},
        {"1 x \xD7\x90", Value(), rt::BIDI_L2R},     {"123 !?", Value(), rt::BIDI_L2R}, {"12 \xD7\x90", Value(), rt::BIDI_L2R},
        {"", Value(), rt::BIDI_L2R},                 {"abc", rt::BIDI_R2L, rt::BIDI_R2L},
        {"\xD7\x90", rt::BIDI_L2R, rt::BIDI_L2R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text, c.hint), "");
        EXPECT_EQ(Value(Generator()[v::__overall_bidi]).Real(), c.expected);
        const int last = Value(Generator()[v::__glyph_count]).Int() - 1;
        // The closing row has no character of its own and takes the overall direction, whether
        // that came from the text or from the hint.
        EXPECT_EQ(Glyph(last, rt::GLYPH_BIDI).Real(), c.expected);
    }
}

TEST_F(RichtextParser, LongTextWidensTheGlyphWordAndPositionGridsOnly) {
    // Longer than the 1000 rows that the control grid below still has, so the glyph grids have to
    // widen: 1200 characters and 2 more give 1202.
    const std::string text(1200, 'x');
    ASSERT_EQ(Parse(text.c_str()), "");
    Instance state = Generator();
    struct Grid {
        const txl::VariableName* name;
        int width, height;
    };
    for (const Grid& g : {Grid{&v::__glyph_grid, 1202, 23}, Grid{&v::__word_grid, 1202, 6},
                          Grid{&v::__vbuff_pos_grid, 1202, 4}, Grid{&v::__control_grid, 1000, 2}}) {
        EXPECT_EQ(kDsGridWidth(state[*g.name]).Int(), g.width) << g.name->name;
        EXPECT_EQ(kDsGridHeight(state[*g.name]).Int(), g.height) << g.name->name;
    }
    // One row for each character and the closing one, which is one less than the grid's width.
    EXPECT_EQ(Value(state[v::__glyph_count]).Int(), 1201);
    // A shorter text later leaves them as they are.
    ASSERT_EQ(Parse("short"), "");
    // The same state is read after another parse, so its reset does not shrink a grid that has
    // grown.
    EXPECT_EQ(kDsGridWidth(state[v::__glyph_grid]).Int(), 1202);
}

// Reserving the text's length + 2 rows is not enough when a short tag writes many rows.
TEST_F(RichtextParser, RowsPastTheReserveGrowTheGridsSoNoneIsLost) {
    // The text is only 13 characters long, which reserves 15 rows, while the tag alone writes
    // 1500.
    ASSERT_EQ(Parse("a[nbsp,1500]b"), "");
    Instance state = Generator();
    EXPECT_EQ(Value(state[v::__glyph_count]).Int(), 1503);
    // "a" is row 0, the spaces are rows 1 to 1500, "b" is row 1501 and the closing row 1502, which
    // makes the count 1503.
    EXPECT_EQ(Glyph(1501, rt::GLYPH_UNICODE).Real(), 'b');
    for (const txl::VariableName* grid : {&v::__glyph_grid, &v::__word_grid, &v::__vbuff_pos_grid})
        EXPECT_GE(kDsGridWidth(state[*grid]).Int(), 1503) << grid->name;
    // Access past a grid's edge is reported in the log and not as an error from the parse, so the
    // empty error string above would not reveal it.
    EXPECT_EQ(world.Log().find("index out of bounds"), std::string::npos) << world.Log();
    // An absurd count is cut rather than asking for a grid of that size.
    ASSERT_EQ(Parse("[nbsp,1000000000]"), "");
    // The one row beyond the limit is the closing row.
    EXPECT_EQ(Value(state[v::__glyph_count]).Int(), rt::kExtraGlyphRowLimit + 1);
    EXPECT_NE(world.Log().find("Warning! [nbsp] count 1000000000"), std::string::npos);
}

TEST_F(RichtextParser, MisuseEndsTheParseWithTheLibrarysError) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A region needs exactly one parameter: none and two are refused with the same message.
    for (const Case& c : {Case{"[fa_top]a[fa_top]b[fa_bottom]", "In-line vertical alignment cannot be set more than once"},
                          Case{"[region]", "[region] tags must contain a name e.g. [region,This is a region]"},
                          Case{"[region,a,b]", "[region] tags must contain a name e.g. [region,This is a region]"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), std::string("Zuduraze:\n") + c.message + "\n ");
    }
    // A single vertical alignment is accepted and is stored on the model, not as a glyph or
    // control row that this test reads.
    ASSERT_EQ(Parse("[fa_bottom]"), "");
    EXPECT_EQ(Value(rt::Obj(model)[v::__valign]).Real(), 2);
    // An undefined font name stops the parse before the text matters.
    E()[v::__starting_font] = Value();
    EXPECT_NE(Parse("x").find("The default font has not been set"), std::string::npos);
    // The font is put back so that the next error can only come from the missing space.
    E()[v::__starting_font] = "zuduraze_fallback_font";
    kDsMapDelete({Font()[v::__glyphs_map], 32});
    // The text has no space in it and still fails: the parser needs the space's entry for any
    // text, as whitespace rows take their metrics from it.
    EXPECT_EQ(Parse("x"), "Zuduraze:\nThe space character is missing from font definition for \"zuduraze_fallback_font\"\n ");
}

}  // namespace richtext_generator_test
