// The layout stages after the parser (words, directions, lines and the fit-to-box search, pages,
// glyph positions, padding flags) run on the game's own data, on texts the parser reads with the
// fallback font. Right-to-left and other scripts the font lacks are given by setting the classes
// of parsed rows, and the metrics are made even so the numbers can be checked by hand.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Layout.h"
#include "Richtext_Layout_Support.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace richtext_layout_test {

using rt::Instance;
using richtext_test::ErrorOf;

constexpr double kInf = std::numeric_limits<double>::infinity();
Instance Generator() { return rt::Obj(scr::__zuduraze_get_generator_state()); }

class RichtextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        element = richtext_layout::NewElement();
    }
    // No stage reads or writes past a grid.
    void TearDown() override { EXPECT_EQ(world.Log().find("index out of bounds"), std::string::npos) << world.Log(); }
    Instance E() { return rt::Obj(element); }
    Instance M() { return rt::Obj(model); }

    // A fresh model and state, then limits and parser; the hint undefined lets the text decide.
    void Parse(const char* text, const Value& hint = Value()) {
        E()[v::__text] = text;
        model = richtext_layout::NewModel();
        richtext_layout::ResetState(element, hint);
        Run(&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves);
        Run(&txl_Script___zuduraze_gen_2_parser);
        // Glyphs stand at their pen position, so offsets do not blur the sums below.
        const int n = GlyphCount();
        if (n > 0) bi::ds_grid_set_region({Grid(v::__glyph_grid), 0, rt::GLYPH_X, n - 1, rt::GLYPH_X, 0});
    }
    // Every row of the text that takes room gets this advance (and width).
    void Advance(double advance) {
        for (int i = 0; i + 1 < GlyphCount(); ++i)
            if (Glyph(i, rt::GLYPH_ADVANCE) > 0) SetGlyph(i, {rt::GLYPH_ADVANCE, rt::GLYPH_WIDTH}, advance);
    }
    void SetGlyph(int row, std::initializer_list<int> columns, const Value& value) {
        for (int column : columns) bi::ds_grid_set({Grid(v::__glyph_grid), row, column, value});
    }
    // Rows first..last become letters of a script the font lacks; right to left marks the text.
    void Script(int first, int last, int bidi) {
        for (int i = first; i <= last; ++i) SetGlyph(i, {rt::GLYPH_BIDI}, bidi);
        if (bidi >= rt::BIDI_R2L) M()[v::__has_r2l] = true;
    }
    // Stages 4 to `last` of the ten, as the model's constructor runs them (9 draws, and is not run).
    void Layout(int last = 10) {
        const std::vector<std::pair<int, ScriptFunction>> stages = {
            {4, &txl_Script___zuduraze_gen_4_build_words},    {5, &txl_Script___zuduraze_gen_5_finalize_bidi},
            {6, &txl_Script___zuduraze_gen_6_build_lines},    {7, &txl_Script___zuduraze_gen_7_build_pages},
            {8, &txl_Script___zuduraze_gen_8_position_glyphs}, {10, &txl_Script___zuduraze_gen_10_set_padding_flags}};
        for (const auto& [stage, function] : stages)
            if (stage <= last) Run(function);
    }
    void Build(const char* text, double advance = 10, int last = 10) {
        Parse(text);
        Advance(advance);
        Layout(last);
    }
    void Run(ScriptFunction stage) {
        const std::string error = ErrorOf([&] { rt::Call(rt::MethodUnbound(stage), M()); });
        ASSERT_EQ(error, "");
    }

    Value Grid(const txl::VariableName& name) { return Generator()[name]; }
    double Cell(const txl::VariableName& grid, int row, int column) { return bi::ds_grid_get({Grid(grid), row, column}).Real(); }
    double Glyph(int row, int column) { return Cell(v::__glyph_grid, row, column); }
    double Word(int row, int column) { return Cell(v::__word_grid, row, column); }
    double Line(int row, int column) { return Cell(v::__line_grid, row, column); }
    int GlyphCount() { return Value(Generator()[v::__glyph_count]).Int(); }
    int WordCount() { return Value(Generator()[v::__word_count]).Int(); }
    int LineCount() { return Value(Generator()[v::__line_count]).Int(); }
    double Model(const txl::VariableName& name) { return Value(M()[name]).Real(); }
    Instance Page(int p) { return rt::Obj(bi::array_get({M()[v::__pages_array], p})); }
    double PageMember(int p, const txl::VariableName& name) { return Value(Page(p)[name]).Real(); }

    // Word rows as (opening class, direction, first glyph, last glyph).
    std::vector<std::vector<int>> Words(bool withSentinel = false) {
        std::vector<std::vector<int>> words;
        for (int w = 0; w < WordCount() + (withSentinel ? 1 : 0); ++w)
            words.push_back({int(Word(w, rt::WORD_GLYPH_BIDI)), int(Word(w, rt::WORD_BIDI)), int(Word(w, rt::WORD_GLYPH_START)),
                             int(Word(w, rt::WORD_GLYPH_END))});
        return words;
    }
    std::vector<int> WordDirections() {
        std::vector<int> d;
        for (int w = 0; w < WordCount(); ++w) d.push_back(int(Word(w, rt::WORD_BIDI)));
        return d;
    }
    std::vector<double> LineColumn(int column) {
        std::vector<double> values;
        for (int l = 0; l < LineCount(); ++l) values.push_back(Line(l, column));
        return values;
    }
    // Each line's width is its indent and its words' widths, and the lines hold every word once.
    void ExpectLinesHoldTheirWords() {
        int next = 0;
        for (int l = 0; l < LineCount(); ++l) {
            const int first = int(Line(l, rt::LINE_WORD_START)), last = int(Line(l, rt::LINE_WORD_END));
            EXPECT_EQ(first, next) << "line " << l;
            double width = Line(l, rt::LINE_X);
            for (int w = first; w <= last; ++w) width += Word(w, rt::WORD_WIDTH);
            EXPECT_DOUBLE_EQ(Line(l, rt::LINE_WIDTH), width) << "line " << l;
            next = last + 1;
        }
        EXPECT_EQ(next, WordCount());
    }

    GameWorld world;
    Value element, model;
};

using Rows = std::vector<std::vector<int>>;

// ---- Words ----

TEST_F(RichtextLayout, WordsFollowClassesOfTheirGlyphs) {
    constexpr int W = rt::BIDI_WHITESPACE, S = rt::BIDI_SYMBOL, B = rt::BIDI_LINE_BREAK, L = rt::BIDI_L2R, R = rt::BIDI_R2L;
    struct Case {
        const char* text;
        Value hint;
        Rows words;
    };
    const std::vector<Case> cases = {
        // Only the closing row, then the uncounted row after it.
        {"", Value(), {{L, L, 0, 0}, {S, S, 1, 1}}},
        {"(abc)", Value(), {{L, L, 0, 5}, {S, S, 6, 6}}},
        {"ab cd", Value(), {{L, L, 0, 1}, {W, W, 2, 2}, {L, L, 3, 5}, {S, S, 6, 6}}},
        {"a  b", Value(), {{L, L, 0, 0}, {W, W, 1, 1}, {W, W, 2, 2}, {L, L, 3, 4}, {S, S, 5, 5}}},
        {"a, b", Value(), {{L, L, 0, 1}, {W, W, 2, 2}, {L, L, 3, 4}, {S, S, 5, 5}}},
        {"a ", Value(), {{L, L, 0, 0}, {W, W, 1, 1}, {L, L, 2, 2}, {S, S, 3, 3}}},
        {"a\nb", Value(), {{L, L, 0, 0}, {B, L, 1, 1}, {L, L, 2, 3}, {S, S, 4, 4}}},
        // A lone full stop is taken over by the closing row, of either direction.
        {".", Value(), {{L, L, 0, 1}, {S, S, 2, 2}}},
        {".", rt::BIDI_R2L, {{R, R, 0, 1}, {S, S, 2, 2}}},
        {"a", rt::BIDI_R2L, {{L, L, 0, 0}, {R, R, 1, 1}, {S, S, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parse(c.text, c.hint);
        Layout(4);
        EXPECT_EQ(Words(true), c.words);
        const int last = WordCount();
        EXPECT_EQ(Word(last, rt::WORD_WIDTH), 0);
        EXPECT_EQ(Word(last, rt::WORD_HEIGHT), 0);
    }
}

TEST_F(RichtextLayout, WordsMeasureTheirGlyphsAndRightToLeftWordsStartAtTheirRightEnd) {
    // A space, a full stop and two Hebrew letters: the letter takes the full stop over.
    Parse(" .ab");
    Script(2, 3, rt::BIDI_R2L);
    SetGlyph(1, {rt::GLYPH_ADVANCE}, 4);
    SetGlyph(2, {rt::GLYPH_ADVANCE}, 7);
    SetGlyph(3, {rt::GLYPH_ADVANCE}, 9);
    SetGlyph(3, {rt::GLYPH_FONT_HEIGHT}, 30);
    Layout(4);
    EXPECT_EQ(Words(), (Rows{{0, 0, 0, 0}, {rt::BIDI_R2L, rt::BIDI_R2L, 1, 3}, {rt::BIDI_L2R, rt::BIDI_L2R, 4, 4}}));
    EXPECT_EQ(Word(1, rt::WORD_WIDTH), 20);
    EXPECT_EQ(Word(1, rt::WORD_HEIGHT), 30);
    // From the right: the full stop first, then the two letters.
    EXPECT_EQ(Glyph(1, rt::GLYPH_X), 16);
    EXPECT_EQ(Glyph(2, rt::GLYPH_X), 9);
    EXPECT_EQ(Glyph(3, rt::GLYPH_X), 0);
    for (int g = 0; g < 5; ++g) EXPECT_EQ(Glyph(g, rt::GLYPH_ANIMATION_INDEX), g) << g;
}

TEST_F(RichtextLayout, ArabicAndDevanagariWordsShareOneAnimationIndex) {
    Parse("abc de fg");
    Script(0, 2, rt::BIDI_R2L_ARABIC);
    Script(4, 5, rt::BIDI_L2R_DEVANAGARI);
    Advance(10);
    Layout(4);
    EXPECT_EQ(Words(), (Rows{{7, 6, 0, 2}, {0, 0, 3, 3}, {5, 5, 4, 5}, {0, 0, 6, 6}, {4, 4, 7, 9}}));
    const std::vector<double> expected = {0, 0, 0, 3, 4, 4, 6, 7, 8, 9};
    for (int g = 0; g < 10; ++g) EXPECT_EQ(Glyph(g, rt::GLYPH_ANIMATION_INDEX), expected[g]) << g;
    // Arabic is laid out from the right, Devanagari from the left.
    EXPECT_EQ(Glyph(0, rt::GLYPH_X), 20);
    EXPECT_EQ(Glyph(2, rt::GLYPH_X), 0);
    EXPECT_EQ(Glyph(5, rt::GLYPH_X), 10);
}

TEST_F(RichtextLayout, WrappingPerCharacterMakesEveryLetterAWordButSymbolsStillJoin) {
    E()[v::__wrap_per_char] = true;
    Parse("ab.c (d");
    Layout(4);
    constexpr int L = rt::BIDI_L2R;
    EXPECT_EQ(Words(), (Rows{{L, L, 0, 0}, {L, L, 1, 2}, {L, L, 3, 3}, {0, 0, 4, 4}, {L, L, 5, 6}, {L, L, 7, 7}}));
}

// ---- Directions ----

TEST_F(RichtextLayout, NeutralWordsTakeTheirDirectionFromTheirNeighbours) {
    // "h" rows are made Hebrew; "|" marks the [r2l] tag's row.
    struct Case {
        const char* text;
        int overall;
        std::vector<int> directions;
    };
    const std::vector<Case> cases = {
        // The closing row is a word of the overall direction when it differs from the last word.
        {"hh hh", rt::BIDI_L2R, {6, 6, 6, 4}},
        {"hh  hh", rt::BIDI_L2R, {6, 6, 6, 6, 4}},
        {"ab cd", rt::BIDI_R2L, {4, 4, 4, 6}},
        {"ab hh", rt::BIDI_R2L, {4, 6, 6}},
        {"  hh", rt::BIDI_R2L, {4, 6, 6}},
        {"ab ", rt::BIDI_L2R, {4, 4, 4}},
        {"hh ", rt::BIDI_R2L, {6, 6, 6}},
        {"hh [r2l] ab", rt::BIDI_L2R, {6, 6, 6, 4, 4}},
        {"ab [r2l] hh", rt::BIDI_L2R, {4, 4, 6, 6, 6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parse(c.text, c.overall);
        const std::string text = c.text;
        int row = 0;
        for (size_t k = 0; k < text.size(); ++k) {
            if (text.compare(k, 5, "[r2l]") == 0) {
                k += 4;
                ++row;
                continue;
            }
            if (text[k] == 'h') Script(row, row, rt::BIDI_R2L);
            ++row;
        }
        M()[v::__has_r2l] = true;
        Layout(5);
        EXPECT_EQ(WordDirections(), c.directions);
    }
}

TEST_F(RichtextLayout, WithoutRightToLeftTextNeutralWordsKeepTheirClass) {
    Parse("ab , cd", rt::BIDI_R2L);
    Layout(5);
    EXPECT_EQ(WordDirections(), (std::vector<int>{4, 0, 1, 0, 4, 6}));
}

// ---- Lines ----

TEST_F(RichtextLayout, WordsWrapWhenTheyPassTheWrapWidth) {
    struct Case {
        const char* text;
        double wrap;
        std::vector<double> widths;
        int words;
    };
    const std::vector<Case> cases = {
        // Ending exactly on the wrap width fits.
        {"ab cd", 50, {50}, 3},
        {"ab cd", 49, {30, 20}, 3},
        // A cut chunk ends before a glyph that would reach the wrap width.
        {"abcdef", 30, {20, 20, 20}, 3},
        // The space after a full line hangs past it, then is cut back.
        {"abcd efg", 40, {40, 30}, 3},
        // Wrap width 0: one glyph a line, the closing row included.
        {"abc", 0, {10, 10, 10, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + std::to_string(c.wrap));
        E()[v::__wrap_max_width] = c.wrap;
        Build(c.text, 10, 6);
        EXPECT_EQ(LineColumn(rt::LINE_WIDTH), c.widths);
        EXPECT_EQ(WordCount(), c.words);
        EXPECT_EQ(Model(v::__width), *std::max_element(c.widths.begin(), c.widths.end()));
        EXPECT_EQ(Value(M()[v::__wrapped]).Truthy(), c.widths.size() > 1);
        ExpectLinesHoldTheirWords();
    }
}

TEST_F(RichtextLayout, ACutWordKeepsEachChunksGlyphsRelativeToTheChunk) {
    E()[v::__wrap_max_width] = 30;
    Build("x abcdef", 10, 6);
    // "abcdef" does not fit after "x ": its first glyph already reaches the wrap width, so it
    // starts a line of its own before it is cut.
    EXPECT_EQ(Words(), (Rows{{4, 4, 0, 0}, {0, 0, 1, 1}, {4, 4, 2, 3}, {4, 4, 4, 5}, {4, 4, 6, 8}}));
    EXPECT_EQ(LineColumn(rt::LINE_WORD_START), (std::vector<double>{0, 2, 3, 4}));
    for (int g : {2, 4, 6}) EXPECT_EQ(Glyph(g, rt::GLYPH_X), 0) << g;
    EXPECT_EQ(Glyph(7, rt::GLYPH_X), 10);
    ExpectLinesHoldTheirWords();
}

TEST_F(RichtextLayout, IndentsStartLinesWhereTheControlStoodAndAnOverflowingFirstWordStays) {
    struct Case {
        const char* text;
        std::vector<double> xs, widths;
    };
    E()[v::__wrap_max_width] = 50;
    for (const Case& c : {Case{"ab [indent]cd efg", {0, 30}, {50, 60}}, Case{"ab [indent]cd[/indent] efg", {0, 0}, {50, 30}}}) {
        SCOPED_TRACE(c.text);
        Build(c.text, 10, 6);
        EXPECT_EQ(LineColumn(rt::LINE_X), c.xs);
        EXPECT_EQ(LineColumn(rt::LINE_WIDTH), c.widths);
        // The space that hung past the first line is cut back to the wrap width.
        EXPECT_EQ(Word(3, rt::WORD_WIDTH), 0);
        EXPECT_EQ(Glyph(5, rt::GLYPH_ADVANCE), 0);
        ExpectLinesHoldTheirWords();
    }
}

TEST_F(RichtextLayout, LineHeightsKeepToTheLimitsAtTheContentsParity) {
    struct Case {
        double content, min, max, expected;
    };
    for (const Case& c : {Case{13, 16, -1, 17}, Case{13, 15, -1, 15}, Case{40, -1, 30, 30}, Case{40, -1, 31, 30},
                          Case{13, -1, -1, 13}, Case{13.5, 16, -1, 17}}) {
        SCOPED_TRACE(c.content);
        E()[v::__line_height_min] = c.min;
        E()[v::__line_height_max] = c.max;
        Parse("ab");
        for (int g : {0, 1}) SetGlyph(g, {rt::GLYPH_FONT_HEIGHT}, g == 1 ? c.content : 1.0);
        Layout(6);
        EXPECT_EQ(Line(0, rt::LINE_HEIGHT), c.expected);
    }
}

TEST_F(RichtextLayout, AlignmentIsFlaggedAtOnceAndRecordedFromTheNextLine) {
    // A new alignment starts a line (the parser breaks there); the break row's line keeps the old.
    Build("ab[fa_center]cd\nef[fa_right]", 10, 6);
    EXPECT_EQ(LineColumn(rt::LINE_HALIGN), (std::vector<double>{0, 1, 1, 2}));
    Instance state = Generator();
    EXPECT_TRUE(Value(state[v::__uses_halign_left]).Truthy());
    EXPECT_TRUE(Value(state[v::__uses_halign_center]).Truthy());
    EXPECT_TRUE(Value(state[v::__uses_halign_right]).Truthy());
    EXPECT_FALSE(Value(M()[v::__wrapped]).Truthy());
}

// A right-to-left word is never cut: alone as wide as the wrap width, it takes a line of its own
// and that line's width is the word's.
TEST_F(RichtextLayout, AnOverwideRightToLeftWordHoldsItsOwnLine) {
    E()[v::__wrap_max_width] = 50;
    Parse("ab cdefgh", rt::BIDI_L2R);
    Script(3, 8, rt::BIDI_R2L);
    Advance(10);
    Layout(6);
    EXPECT_EQ(WordCount(), 4);
    EXPECT_EQ(LineColumn(rt::LINE_WORD_START), (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(LineColumn(rt::LINE_WIDTH), (std::vector<double>{30, 60, 0}));
    EXPECT_EQ(Model(v::__width), 60);
    ExpectLinesHoldTheirWords();
}

TEST_F(RichtextLayout, APassThatPlacesNoLineGivesNoWidth) {
    Parse("ab");
    Generator()[v::__word_count] = 0;
    Run(&txl_Script___zuduraze_gen_6_build_lines);
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(Model(v::__width), 0);
}

// Past the line grid's first 1000 rows and a line longer than the scratch column: the grids widen
// and nothing is dropped (the fixture's check finds no out-of-range message).
TEST_F(RichtextLayout, LongTextsKeepEveryLine) {
    const std::string text = std::string(1200, '\n') + std::string(1500, 'x');
    Build(text.c_str(), 10, 8);
    EXPECT_EQ(LineCount(), 1201);
    EXPECT_EQ(Line(1200, rt::LINE_WIDTH), 15000);
    EXPECT_EQ(Glyph(1200 + 1499, rt::GLYPH_X), 14990);
    EXPECT_EQ(Glyph(1200 + 1499, rt::GLYPH_ANIMATION_INDEX), (1200 + 1499) * 1000.0 + 1200);
}

// ---- Fit to box ----

TEST(RichtextFitToBox, ScaleHalvesDoublesThenBisects) {
    struct Case {
        const char* name;
        double maxScale;
        double fitsUpTo;       // a pass fits at scales up to this
        bool bottomOnTheBox;   // a failing pass ends exactly on the box's height
        std::vector<double> passes;
    };
    const std::vector<Case> cases = {
        {"never fits", 1, 0, false, {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.03125}},
        {"bottom on the box", 1, 0, true, {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.03125}},
        {"always fits", 3, 100, false, {1, 2, 3}},
        {"fits below the maximum", 0.5, 100, false, {1}},
        {"fits at 1 not 2", 4, 1, false, {1, 2, 1.5, 1.25, 1.125, 1.0625, 1}},
        {"fits up to 1.3", 4, 1.3, false, {1, 2, 1.5, 1.25, 1.375, 1.3125, 1.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> passes;
        const double scale = rt::FitToBox(true, 1, c.maxScale, [&](double s) {
            passes.push_back(s);
            const bool fits = s <= c.fitsUpTo;
            return rt::PassResult{fits ? 5.0 : (c.bottomOnTheBox ? 10.0 : 20.0), 10, false};
        });
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(scale, c.passes.back());
    }
    // An overflowing word fails a pass whatever its height; out of fitting, one pass.
    std::vector<double> passes;
    rt::FitToBox(true, 1, 1, [&](double s) {
        passes.push_back(s);
        return rt::PassResult{0, 10, true};
    });
    EXPECT_EQ(passes.size(), 7u);
    passes.clear();
    EXPECT_EQ(rt::FitToBox(false, 1, 8, [&](double s) {
        passes.push_back(s);
        return rt::PassResult{50, 10, true};
    }), 1);
    EXPECT_EQ(passes, std::vector<double>{1});
}

TEST_F(RichtextLayout, FitToBoxKeepsTheLayoutOfTheBestScale) {
    E()[v::__wrap_no_pages] = true;
    E()[v::__wrap_max_scale] = 4;
    E()[v::__wrap_max_width] = 50;
    E()[v::__wrap_max_height] = 15;
    Parse("ab cd");
    Advance(10);
    for (int g = 0; g < GlyphCount(); ++g) SetGlyph(g, {rt::GLYPH_FONT_HEIGHT}, 10);
    Layout();
    // Larger scales wrap to two lines that overflow the box; the last pass is back at 1.
    EXPECT_EQ(Model(v::__fit_scale), 1);
    EXPECT_EQ(LineCount(), 1);
    EXPECT_TRUE(Value(M()[v::__wrapped]).Truthy());
    EXPECT_EQ(Model(v::__pages), 1);
}

// ---- Pages and positions ----

TEST_F(RichtextLayout, LinesFitOnAPageOnlyWhenTheyEndStrictlyAboveIt) {
    struct Case {
        const char* text;
        double height;
        std::vector<double> lineStarts;
    };
    for (const Case& c : {Case{"a\nb\nc", 20, {0, 1, 2}}, Case{"a\nb\nc", 21, {0, 2}}, Case{"a\nb\nc", -1, {0}},
                          Case{"a[/page]b", -1, {0, 1}}}) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.height));
        E()[v::__wrap_max_height] = c.height;
        Parse(c.text);
        for (int g = 0; g < GlyphCount(); ++g) SetGlyph(g, {rt::GLYPH_FONT_HEIGHT}, 10);
        Layout(7);
        std::vector<double> starts;
        for (int p = 0; p < Model(v::__pages); ++p) starts.push_back(PageMember(p, v::__line_start));
        EXPECT_EQ(starts, c.lineStarts);
        // Every page's first line is at its top.
        for (double line : starts) EXPECT_EQ(Line(int(line), rt::LINE_Y), 0);
    }
    EXPECT_TRUE(Line(1, rt::LINE_PAGE_BREAK) != 0);
}

TEST_F(RichtextLayout, EachPageCountsItsGlyphsFromZeroOrShufflesThem) {
    E()[v::__wrap_max_height] = 15;
    for (bool randomize : {false, true}) {
        SCOPED_TRACE(randomize);
        E()[v::__randomize_animation] = randomize;
        Parse("abc\ndefgh");
        for (int g = 0; g < GlyphCount(); ++g) SetGlyph(g, {rt::GLYPH_FONT_HEIGHT}, 10);
        Layout(7);
        ASSERT_EQ(Model(v::__pages), 2);
        for (int p = 0; p < 2; ++p) {
            const int first = int(PageMember(p, v::__glyph_start)), count = int(PageMember(p, v::__glyph_count));
            EXPECT_EQ(PageMember(p, v::__character_count), count);
            std::vector<double> order, expected;
            for (int i = 0; i < count; ++i) {
                order.push_back(Glyph(first + i, rt::GLYPH_ANIMATION_INDEX));
                expected.push_back(i);
            }
            if (randomize) std::sort(order.begin(), order.end());
            EXPECT_EQ(order, expected);
        }
    }
}

TEST_F(RichtextLayout, PageBoxFollowsTheVerticalAlignment) {
    struct Case {
        int valign;
        double height, min, max;
    };
    for (const Case& c : {Case{1, 11, -5, 5}, Case{1, 10.7, -5, 5}, Case{2, 11, -11, 0}, Case{0, 11, 0, 11}}) {
        SCOPED_TRACE(std::to_string(c.valign) + " " + std::to_string(c.height));
        E()[v::__starting_valign] = c.valign;
        Parse("a");
        SetGlyph(0, {rt::GLYPH_FONT_HEIGHT}, c.height);
        Layout(8);
        EXPECT_EQ(PageMember(0, v::__height), c.height);
        EXPECT_EQ(PageMember(0, v::__min_y), c.min);
        EXPECT_EQ(PageMember(0, v::__max_y), c.max);
        EXPECT_EQ(Model(v::__height), 1 + c.max - c.min);
    }
}

TEST_F(RichtextLayout, AlignmentMovesTheLineAndJustifySpreadsItsWords) {
    // Centred: a line 7 wide starts 3 to the left of its point.
    E()[v::__starting_halign] = 1;
    Build("a", 7, 8);
    EXPECT_EQ(Glyph(0, rt::GLYPH_X), -3);
    EXPECT_EQ(Model(v::__min_x), -3);
    // Justified, 100 wide: "ab" and a right-to-left "cd" and the line feed share the gap.
    E()[v::__starting_halign] = 6;
    E()[v::__wrap_max_width] = 100;
    Parse("abcd\nef");
    Script(2, 3, rt::BIDI_R2L);
    for (int g : {0, 1, 5, 6}) SetGlyph(g, {rt::GLYPH_ADVANCE, rt::GLYPH_WIDTH}, 22.5);
    SetGlyph(2, {rt::GLYPH_ADVANCE, rt::GLYPH_WIDTH}, 20);
    SetGlyph(3, {rt::GLYPH_ADVANCE, rt::GLYPH_WIDTH}, 25);
    Layout(8);
    EXPECT_EQ(Line(0, rt::LINE_WIDTH), 90);
    const std::vector<double> xs = {0, 22.5, 75, 50, 100, 0, 22.5};
    for (int g = 0; g < 7; ++g) EXPECT_DOUBLE_EQ(Glyph(g, rt::GLYPH_X), xs[g]) << g;
}

TEST_F(RichtextLayout, RunsOfOneDirectionArePlacedInTheTextsOrder) {
    // Five one-glyph words of directions 4 4 6 6 4.
    struct Case {
        int overall;
        std::vector<double> xs;
    };
    for (const Case& c : {Case{rt::BIDI_L2R, {0, 10, 30, 20, 40}}, Case{rt::BIDI_R2L, {30, 40, 20, 10, 0}}}) {
        SCOPED_TRACE(c.overall);
        E()[v::__wrap_per_char] = true;
        Parse("abcde", c.overall);
        Script(2, 3, rt::BIDI_R2L);
        Advance(10);
        Layout(4);
        // The closing row: a word of its own of no width at the end.
        ASSERT_EQ(WordDirections(), (std::vector<int>{4, 4, 6, 6, 4, c.overall}));
        Layout(8);
        std::vector<double> xs;
        for (int g = 0; g < 5; ++g) xs.push_back(Glyph(g, rt::GLYPH_X));
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(RichtextLayout, PositionsPackTheLineIntoTheAnimationIndexAndBoundTheModel) {
    Build("abcd\nefg\nhijklm", 10, 8);
    EXPECT_EQ(Glyph(12, rt::GLYPH_ANIMATION_INDEX), 12002);
    EXPECT_EQ(Glyph(0, rt::GLYPH_ANIMATION_INDEX), 0);
    EXPECT_EQ(Glyph(5, rt::GLYPH_ANIMATION_INDEX), 5001);

    Parse("a");
    Advance(100);
    SetGlyph(0, {rt::GLYPH_FONT_HEIGHT}, 20);
    Layout(8);
    for (const auto& [name, value] : std::vector<std::pair<const txl::VariableName*, double>>{
             {&v::__min_x, 0}, {&v::__max_x, 100}, {&v::__width, 101}, {&v::__min_y, 0}, {&v::__max_y, 20}, {&v::__height, 21}})
        EXPECT_EQ(Model(*name), value) << name->name;
    EXPECT_EQ(PageMember(0, v::__max_x), 100);
}

TEST_F(RichtextLayout, AnAlignedLineDropsItsTrailingSpace) {
    E()[v::__starting_halign] = 2;
    E()[v::__wrap_max_width] = 40;
    Build("ab cd", 10, 8);
    // "ab " is right-aligned on its 20 px; the space keeps its place with no width.
    EXPECT_EQ(Word(1, rt::WORD_WIDTH), 0);
    EXPECT_EQ(Glyph(2, rt::GLYPH_WIDTH), 0);
    EXPECT_EQ(Glyph(0, rt::GLYPH_X), -20);
    EXPECT_EQ(Glyph(3, rt::GLYPH_X), -20);
}

// ---- Padding flags ----

TEST_F(RichtextLayout, PaddingGoesOnTheSideAwayFromTheAnchor) {
    struct Case {
        bool left, centre, right;
        Value valign;
        bool l, t, r, b;
    };
    const std::vector<Case> cases = {
        {true, false, false, 0, false, false, true, true},  {false, true, false, 1, true, true, true, true},
        {true, false, true, 2, true, true, true, false},    {false, false, true, 0, true, false, false, true},
        {false, false, false, Value(), false, false, true, false},
    };
    for (const Case& c : cases) {
        Parse("a");
        Instance state = Generator();
        state[v::__uses_halign_left] = c.left;
        state[v::__uses_halign_center] = c.centre;
        state[v::__uses_halign_right] = c.right;
        M()[v::__valign] = c.valign;
        Run(&txl_Script___zuduraze_gen_10_set_padding_flags);
        EXPECT_EQ(Value(M()[v::__pad_bbox_l]).Truthy(), c.l);
        EXPECT_EQ(Value(M()[v::__pad_bbox_t]).Truthy(), c.t);
        EXPECT_EQ(Value(M()[v::__pad_bbox_r]).Truthy(), c.r);
        EXPECT_EQ(Value(M()[v::__pad_bbox_b]).Truthy(), c.b);
    }
    // Built whole, pinned and justified text is padded as left-aligned text is.
    E()[v::__starting_halign] = 3;
    Build("ab");
    EXPECT_FALSE(Value(M()[v::__pad_bbox_l]).Truthy());
    EXPECT_TRUE(Value(M()[v::__pad_bbox_r]).Truthy());
}

}  // namespace richtext_layout_test
