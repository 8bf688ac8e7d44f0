// Arabic forms and Thai mark placement in the parser, and the Devanagari stage (stage 3), read
// back from the glyph rows after stage 3. Each script has its own small font, made through the
// library's font record with a dozen glyphs: a form the rules fail to choose is missing from it
// and shows as the "?" fallback, or as no row at all.
#include "Richtext_Fonts.h"
#include "Richtext_Generator_Fixture.h"
#include "Richtext_Layout_Support.h"

#include "Graphics_VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>

namespace richtext_scripts_test {

using namespace richtext_generator_test;

constexpr int64_t K = 0xFFFF;  // Krutidev characters sit this far above their font code
constexpr double kYOffset = 2, kLineHeight = 16, kSpaceAdvance = 10;
const std::string kGuardWarning =
    "Zuduraze: Warning! Devanagari parser extended beyond the end of the available characters\n";

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// A font record holding exactly these codes; a code above K is a Krutidev character (the font
// is then flagged as Krutidev, and files it, like its builders do, as Devanagari). Glyph i
// advances 10 + i so each glyph's metrics can be told apart, and its texture coordinates are its
// code, so a drawn quad tells which glyph it is.
std::map<int64_t, double> g_advance;  // each test font's advance by code (the fonts share none but the space)

void MakeFont(const char* name, std::initializer_list<int64_t> codes) {
    Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, int(codes.size()), false}));
    const Value bidiMap = rt::Obj(scr::__zuduraze_get_glyph_data())[v::__bidi_map];
    const Value grid = record[v::__glyph_data_grid], glyphs = record[v::__glyphs_map];
    int i = 0;
    for (const int64_t code : codes) {
        const bool krutidev = code > K;
        if (krutidev) record[v::__is_krutidev] = true;
        const Value bidi = krutidev ? bi::int64(rt::BIDI_L2R_DEVANAGARI) : rt::GlyphBidi(bidiMap, double(code));
        const Value column[rt::kGlyphPropertyCount] = {
            bi::chr(double(krutidev ? code - K : code)), double(code), bidi, 1, kYOffset, code == 32 ? kSpaceAdvance : 8, 14,
            kLineHeight,
            code == 32 ? kSpaceAdvance : 10 + i, 0, 1, -1, double(code), double(code), 0, 1, Value(), Value(), Value()};
        for (int row = 0; row < rt::kGlyphPropertyCount; ++row) bi::ds_grid_set({grid, i, row, column[row]});
        bi::ds_map_set({glyphs, double(code), i});
        g_advance[code] = code == 32 ? kSpaceAdvance : 10 + i;
        ++i;
    }
    rt::CallMember(record, v::__calculate_font_height);
}

class RichtextScripts : public RichtextParser {
protected:
    void SetUp() override {
        RichtextParser::SetUp();
        MakeFont("rt_arabic", {32, 63, 0xFE8F, 0xFE90, 0xFE91, 0xFE92, 0xFEDD, 0xFEFB, 0xFEFC, 0x064E, 0x0651, 0x05D0,
                               0x05D1, 'a', 'b'});
        MakeFont("rt_thai", {32, 63, 0x0E01, 0x0E1B, 0x0E0D, 0x0E38, 0x0E32, 0xF713, 0xF711, 0xF705, 0xF70A, 0xF70F});
        // The typed quotes stay at their own codes, so the parser writes their rows.
        MakeFont("rt_krutidev", {32, 39, 34, K + 94, K + 42, K + 189, K + 223, K + 222, K + 100, K + 102, K + 90,
                                 K + 123, K + 107, K + 118, K + 115});
    }
    // Stages 2 and 3 in the given font; the error either raises, if any.
    std::string Shape(const std::string& text, const char* font) {
        E()[v::__starting_font] = font;
        const std::string error = Parse(text.c_str());
        if (!error.empty()) return error;
        return ErrorOf([&] { rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_3_devanagari), rt::Obj(model)); });
    }
    bool Flag(const txl::VariableName& name) { return Value(rt::Obj(model)[name]).Truthy(); }
    int GlyphCount() { return Value(Generator()[v::__glyph_count]).Int(); }
};

struct Case {
    std::string text;
    std::vector<int64_t> rows;
};

TEST_F(RichtextScripts, ArabicLettersTakeTheirJoinedForms) {
    const Case cases[] = {
        {"\u0644\u0627", {0xFEFB}},                              // lam alef: one ligature, the alef no row
        {"\u0628\u0644\u0627", {0xFE91, 0xFEFC}},                // the ligature's final form after a joining letter
        {"\u0628\u0628\u0628", {0xFE91, 0xFE92, 0xFE90}},        // initial, medial, final
        {"\u0628\u064E\u0628\u0628", {0xFE91, 0x064E, 0xFE92, 0xFE90}},  // a vowel sign changes nothing
        {"\u0628[scale,1]\u0628", {0xFE8F, 0xFE90}},            // the look-ahead sees the tag; joining runs over it
        {"\u0628\u0628[scale,1]\u0628", {0xFE91, 0xFE90, 0xFE90}},
        {"\u0628 \u0628", {0xFE8F, 32, 0xFE8F}},                 // a space ends the joining
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shape(c.text, "rt_arabic"), "") << c.text;
        EXPECT_EQ(Codes(), c.rows) << c.text;
        EXPECT_TRUE(Flag(v::__has_arabic));
        EXPECT_TRUE(Flag(v::__has_r2l));
        EXPECT_FALSE(Flag(v::__has_hebrew));
    }
    EXPECT_EQ(world.Log().find("Couldn't find glyph data"), std::string::npos) << world.Log();
}

TEST_F(RichtextScripts, ShaddaOverLamIsRaisedByASixthOfTheFontHeight) {
    ASSERT_EQ(Shape("\u0644\u0651", "rt_arabic"), "");
    ASSERT_EQ(Codes(), (std::vector<int64_t>{0xFEDD, 0x0651}));
    EXPECT_DOUBLE_EQ(Glyph(1, rt::GLYPH_Y).Real(), kYOffset - 0.17 * kLineHeight);
    EXPECT_DOUBLE_EQ(Glyph(0, rt::GLYPH_Y).Real(), kYOffset);
    // Over another letter it stays where the font puts it.
    ASSERT_EQ(Shape("\u0628\u0651", "rt_arabic"), "");
    ASSERT_EQ(Codes(), (std::vector<int64_t>{0xFE8F, 0x0651}));
    EXPECT_DOUBLE_EQ(Glyph(1, rt::GLYPH_Y).Real(), kYOffset);
}

TEST_F(RichtextScripts, ThaiMarksMoveToTheirShiftedForms) {
    const Case cases[] = {
        {"\u0E1B\u0E48\u0E33", {0x0E1B, 0xF713, 0xF711, 0x0E32}},  // tall consonant, tone mark, SARA AM used up
        {"\u0E1B\u0E48 ", {0x0E1B, 0xF705, 32}},
        {"\u0E01\u0E38\u0E48", {0x0E01, 0x0E38, 0xF70A}},  // placed by the consonant under the lower vowel
        {"\u0E0D\u0E38", {0xF70F, 0x0E38}},                // YO YING loses its lower stroke
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shape(c.text, "rt_thai"), "") << c.text;
        EXPECT_EQ(Codes(), c.rows) << c.text;
        EXPECT_TRUE(Flag(v::__has_thai));
        EXPECT_FALSE(Flag(v::__has_r2l));
    }
    EXPECT_EQ(world.Log().find("Couldn't find glyph data"), std::string::npos) << world.Log();
}

TEST_F(RichtextScripts, HebrewOnlySetsItsFlag) {
    ASSERT_EQ(Shape("\u05D0", "rt_arabic"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{0x05D0}));
    EXPECT_TRUE(Flag(v::__has_hebrew));
    EXPECT_TRUE(Flag(v::__has_r2l));
    EXPECT_FALSE(Flag(v::__has_arabic));
    EXPECT_FALSE(Flag(v::__has_devanagari));
}

// The passes before the conversion table, seen with the table emptied: codes it leaves alone
// are kept (the font lacks them and has no "?" of its own code either).
TEST_F(RichtextScripts, DevanagariQuotesShortIAndRephBeforeTheTable) {
    bi::ds_map_clear(scr::__zuduraze_get_krutidev_lookup_map());
    const Case cases[] = {
        {"'\u0915'\u0915'", {K + 94, 0x0915, K + 42, 0x0915, K + 94}},  // the flag runs over the whole text
        {"\"\u0915\"", {K + 223, 0x0915, K + 222}},
        {"\u0958\u093F", {K + 102, 0x0915, 0x093C}},                 // nukta split, short i before both
        {"\u0915\u094D\u0924\u093F", {0x0915, 0x094D, K + 102, 0x0924}},  // stops at the consonant before it
        {"\u093F\u0915", {0x093F, 0x0915}},                          // in row 0 it stays
        {"\u094D\u093F", {K + 102, 0x094D}},                         // a scan past row 0 stops there
        {"\u093C\u093F", {K + 102, 0x093C}},
        {"\u0930\u094D\u0915\u093E", {0x0915, 0x093E, K + 90}},      // reph behind the consonant and its sign
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shape(c.text, "rt_krutidev"), "") << c.text;
        EXPECT_TRUE(Flag(v::__has_devanagari));
        EXPECT_EQ(Codes(), c.rows) << c.text;
        const int end = GlyphCount() - 1;
        EXPECT_EQ(Glyph(end, rt::GLYPH_UNICODE).Real(), 0);
        EXPECT_EQ(Glyph(end, rt::GLYPH_BIDI).Int(), rt::BIDI_LINE_BREAK);
    }
    EXPECT_EQ(Count(world.Log(), kGuardWarning), 0u);
    EXPECT_EQ(world.Log().find("index out of bounds"), std::string::npos) << world.Log();
}

TEST_F(RichtextScripts, DevanagariConversionTakesTheLongestMatchFirst) {
    const Case cases[] = {
        {"'\u0915'\u0915'", {K + 94, K + 100, K + 189, K + 100, K + 94}},  // a closing quote reads as ")"
        {"\u0958\u093F", {K + 102, K + 100}},
        {"\u0915\u094D\u0937\u094D", {K + 123}},  // four codes, one character
        {"\u0915\u094D\u0937", {K + 123, K + 107}},
        {"\u0906", {K + 118, K + 107}},  // one code, two characters
        {"\u0913", {K + 118, K + 107, K + 115}},
        {"\u0930\u094D\u0915\u093E", {K + 100, K + 107, K + 90}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shape(c.text, "rt_krutidev"), "") << c.text;
        EXPECT_EQ(Codes(), c.rows) << c.text;
    }
    EXPECT_EQ(world.Log().find("Couldn't find glyph data"), std::string::npos) << world.Log();
    // The debugging view shows the last text in the font's own characters.
    EXPECT_EQ(Text(scr::__zuduraze_debug_krutidev(Generator()[v::__glyph_grid])), "dkZ");

    // Inserted rows take the control count of the row before them.
    ASSERT_EQ(Shape("\u0915[c_red]\u0913", "rt_krutidev"), "");
    ASSERT_EQ(Codes(), (std::vector<int64_t>{K + 100, K + 118, K + 107, K + 115}));
    const Value controls = Glyph(1, rt::GLYPH_CONTROL_COUNT);
    EXPECT_GT(controls.Int(), Glyph(0, rt::GLYPH_CONTROL_COUNT).Int());
    for (int row : {2, 3, 4}) EXPECT_EQ(Glyph(row, rt::GLYPH_CONTROL_COUNT).Int(), controls.Int()) << row;
}

TEST_F(RichtextScripts, DevanagariInsertOfMoreThanTwoIsTheLibraryError) {
    const Value four = bi::array_create(0);
    for (int k = 0; k < 4; ++k) bi::array_set({four, k, 100});
    bi::ds_map_set({scr::__zuduraze_get_krutidev_lookup_map(), rt::Int64Value(0x0905), four});
    EXPECT_EQ(Shape("\u0905", "rt_krutidev"),
              "Zuduraze:\nDevanagari substring insertion length > 2. Please report this error\n ");
}

TEST_F(RichtextScripts, DevanagariRowsTakeTheirMetricsFromTheFontAgain) {
    // A kerning pair for the apostrophe after KA, and the whole text at twice its size.
    const Value kerning = rt::Obj(scr::__zuduraze_get_font_data("rt_krutidev"))[v::__kerning_map];
    bi::ds_map_set({kerning, double((int64_t{39} << 16) | 0x0915), 5});
    E()[v::__starting_font] = "rt_krutidev";
    ASSERT_EQ(Parse("[scale,2]\u0915' \u0915"), "");
    const double apostrophe = 10 + 1;  // glyph 1 of the font
    ASSERT_DOUBLE_EQ(Glyph(1, rt::GLYPH_ADVANCE).Real(), 2 * (apostrophe + 5));
    ASSERT_EQ(ErrorOf([&] { rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_3_devanagari), rt::Obj(model)); }), "");

    ASSERT_EQ(Codes(), (std::vector<int64_t>{K + 100, K + 94, 32, K + 100}));
    struct Metric {
        int row;
        double advance, scale;
    };
    for (const Metric& m : {Metric{0, 10 + 8, 1}, Metric{1, 10 + 3, 1}, Metric{3, 10 + 8, 1}}) {
        EXPECT_DOUBLE_EQ(Glyph(m.row, rt::GLYPH_ADVANCE).Real(), m.advance) << m.row;
        EXPECT_DOUBLE_EQ(Glyph(m.row, rt::GLYPH_SCALE).Real(), m.scale) << m.row;
        EXPECT_EQ(Glyph(m.row, rt::GLYPH_BIDI).Int(), rt::BIDI_L2R_DEVANAGARI) << m.row;
        EXPECT_DOUBLE_EQ(Glyph(m.row, rt::GLYPH_FONT_HEIGHT).Real(), kLineHeight) << m.row;
    }
    // The font's space is whitespace: the row stays as the parser scaled it.
    EXPECT_DOUBLE_EQ(Glyph(2, rt::GLYPH_ADVANCE).Real(), 2 * kSpaceAdvance);
}

TEST_F(RichtextScripts, RaViramaAtTheEndLogsTheGuardWarningOnce) {
    bi::ds_map_clear(scr::__zuduraze_get_krutidev_lookup_map());
    ASSERT_EQ(Shape("\u0915\u0930\u094D", "rt_krutidev"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{0x0915, K}));
    EXPECT_EQ(Glyph(2, rt::GLYPH_UNICODE).Real(), 0);  // the reph's row is the end row
    EXPECT_EQ(Count(world.Log(), kGuardWarning), 1u) << world.Log();
}

TEST_F(RichtextScripts, WithoutDevanagariTheStageChangesNothing) {
    ASSERT_EQ(Parse("a'b \"c"), "");
    const int count = GlyphCount();
    auto cells = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < count + 4; ++row)
            for (int column = 0; column < rt::GLYPH_COLUMNS; ++column) texts.push_back(Text(bi::string(Glyph(row, column))));
        return texts;
    };
    const std::vector<std::string> before = cells();
    ASSERT_EQ(ErrorOf([&] { rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_3_devanagari), rt::Obj(model)); }), "");
    EXPECT_EQ(GlyphCount(), count);
    EXPECT_EQ(cells(), before);
}

// One drawn line per script: a model built end to end, its page's quads read back from the
// recording device. Each quad names its glyph by its texture coordinate; the line is checked
// left to right on the page, every glyph at the pen plus its x offset, the pen moved on by the
// advances of the glyphs (and spaces, which draw nothing) to its left.
struct Quad {
    int64_t code;
    float left, top, bottom;
};

struct DrawnLine {
    const char* font;
    std::string text;
    std::vector<int64_t> onPage;  // left to right, spaces included
};

class RichtextScriptsDrawn : public RichtextScripts {
protected:
    std::vector<Quad> Draw(const DrawnLine& line) {
        Value element = richtext_layout::NewElement();
        rt::Obj(element)[v::__starting_font] = line.font;
        rt::Obj(element)[v::__text] = line.text.c_str();
        Value built;
        const std::string error = ErrorOf([&] {
            built = rt::New(&txl_Script___zuduraze_class_model, {element, ("drawn " + std::to_string(++m_models)).c_str()});
        });
        EXPECT_EQ(error, "") << line.text;
        std::vector<Quad> quads;
        if (!error.empty()) return quads;
        EXPECT_EQ(Value(rt::Obj(built)[v::__pages]).Int(), 1) << line.text;
        const Instance page = rt::Obj(bi::array_get({rt::Obj(built)[v::__pages_array], 0}));
        const Value records = page[v::__vertex_buffer_array];
        for (int r = 0; r < bi::array_length(records).Int(); ++r) {
            const Buffer_Vertex* vb = VertexBuffer_Get(bi::array_get({bi::array_get({records, r}), 0}).Int());
            if (!vb || !vb->data) continue;
            struct Vertex {
                float x, y, z, nx, ny, nz;
                uint8_t colour[4];
                float u, v, s, cy;
            };
            static_assert(sizeof(Vertex) == 44);
            std::vector<Vertex> vertices(vb->used / sizeof(Vertex));
            std::memcpy(vertices.data(), vb->data, vertices.size() * sizeof(Vertex));
            for (size_t q = 0; q + 6 <= vertices.size(); q += 6)
                quads.push_back({int64_t(vertices[q].u), vertices[q].x, vertices[q].y, vertices[q + 1].y});
        }
        std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.left < b.left; });
        return quads;
    }
    int m_models = 0;
};

TEST_F(RichtextScriptsDrawn, OneLinePerScriptIsDrawnInPlace) {
    const DrawnLine lines[] = {
        // Arabic is laid out from the right: the initial form is rightmost.
        {"rt_arabic", "\u0628\u0628\u0628 \u0628\u0644\u0627", {0xFEFC, 0xFE91, 32, 0xFE90, 0xFE92, 0xFE91}},
        {"rt_arabic", "\u05D0\u05D1", {0x05D1, 0x05D0}},
        {"rt_thai", "\u0E1B\u0E48\u0E33 \u0E0D\u0E38", {0x0E1B, 0xF713, 0xF711, 0x0E32, 32, 0xF70F, 0x0E38}},
        // The short i is drawn before its consonant.
        {"rt_krutidev", "\u0915\u093F \u0915", {K + 102, K + 100, 32, K + 100}},
        // A mixed line runs right to left by runs: each Arabic word from its right end, the Latin
        // run between them kept in its own order.
        {"rt_arabic", "\u0628\u0628 ab ba \u0628\u0644\u0627",
         {0xFEFC, 0xFE91, 32, 'a', 'b', 32, 'b', 'a', 32, 0xFE90, 0xFE91}},
    };
    for (const DrawnLine& line : lines) {
        SCOPED_TRACE(line.text);
        const std::vector<Quad> quads = Draw(line);
        std::vector<int64_t> drawn;
        for (int64_t code : line.onPage)
            if (code != 32) drawn.push_back(code);
        std::vector<int64_t> codes;
        for (const Quad& q : quads) codes.push_back(q.code);
        ASSERT_EQ(codes, drawn);
        double pen = 0;
        size_t q = 0;
        for (int64_t code : line.onPage) {
            if (code != 32) {
                EXPECT_FLOAT_EQ(quads[q].left, pen + 1) << q;  // x offset 1
                EXPECT_FLOAT_EQ(quads[q].top, quads[0].top) << q;
                EXPECT_FLOAT_EQ(quads[q].bottom - quads[q].top, 14) << q;
                ++q;
            }
            pen += g_advance.at(code);
        }
    }
    EXPECT_EQ(world.Log().find("Couldn't find glyph data"), std::string::npos) << world.Log();
}

}  // namespace richtext_scripts_test
