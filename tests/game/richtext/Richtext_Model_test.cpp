// The vertex stage (quads byte by byte, buffers per texture, sprites, colours, the curve), the
// events and regions it files on pages, the text page's buffers and drawing, and the text model,
// on the game's own data with the fallback font. The recording device keeps each unfrozen
// buffer's bytes, which the tests read.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Layout_Support.h"
#include "Richtext_Support.h"
#include "Richtext_Calls.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include "Code_Function.h"
#include "Graphics_VertexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace richtext_model_test {

using rt::Instance;
using richtext_test::Calls;
using richtext_test::ErrorOf;
using richtext_test::Calls;
using richtext_test::Text;

// The grids and the glyph count live in this shared state and not on the model, so a test has to
// read them before another layout replaces them.
Instance Generator() { return rt::Obj(scr::__zuduraze_get_generator_state()); }

// One vertex of the text format as it lies in memory.
struct Vertex {
    // The fields carry more than their names say. For a glyph, z is the animation index, and nx
    // and cy are the steps from the corner to the quad's centre; for a sprite, ny is the animation
    // word and the lowest bit of nz tells whether it is animated.
    float x, y, z, nx, ny, nz;
    uint8_t colour[4];
    float u, v, s, cy;
};
// Six floats, four colour bytes and four floats: 24 + 4 + 16 = 44, with no padding. Vertices()
// copies raw buffer bytes into this struct, so a different size would shift every vertex after the
// first.
static_assert(sizeof(Vertex) == 44);

// Tests go one of two ways. LayOut fills the generator's grids, the test edits rows, and
// WriteVertices turns them into buffers; or Construct runs the whole constructor. Both use the one
// element, so settings put on it hold for every later model in the same test.
class RichtextModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        element = richtext_layout::NewElement();
    }
    // Runs after each test, so a grid or array access that logs this text fails the test even when
    // its own checks pass.
    void TearDown() override { EXPECT_EQ(world.Log().find("index out of bounds"), std::string::npos) << world.Log(); }
    Instance E() { return rt::Obj(element); }
    Instance M() { return rt::Obj(model); }

    // Stages 1 to 8 on a fresh model; the test may change the grids before WriteVertices.
    void LayOut(const char* text) {
        E()[v::__text] = text;
        model = richtext_layout::NewModel();
        richtext_layout::ResetState(element, Value());
        // The stages hand their results on through the shared generator state, so the order is
        // fixed. Stage 3 is not in the list.
        for (ScriptFunction stage :
             {&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves, &txl_Script___zuduraze_gen_2_parser,
              &txl_Script___zuduraze_gen_4_build_words, &txl_Script___zuduraze_gen_5_finalize_bidi,
              &txl_Script___zuduraze_gen_6_build_lines, &txl_Script___zuduraze_gen_7_build_pages,
              &txl_Script___zuduraze_gen_8_position_glyphs})
            Run(stage);
    }
    void WriteVertices() { Run(&txl_Script___zuduraze_gen_9_write_vbuffs); }
    void Run(ScriptFunction stage) {
        // The stage is an unbound method, so the model is passed as its self.
        const std::string error = ErrorOf([&] { rt::Call(rt::MethodUnbound(stage), M()); });
        // ASSERT_EQ leaves only this helper. After a failed stage the caller goes on, with the
        // failure recorded.
        ASSERT_EQ(error, "");
    }
    // The whole model through its constructor.
    Value Construct(const char* text, const char* name = "m") {
        E()[v::__text] = text;
        // The new model is returned, not stored: a test must assign it to the model member before
        // M() or Page() can see it.
        return rt::New(&txl_Script___zuduraze_class_model, {element, name});
    }

    Value Grid(const txl::VariableName& name) { return Generator()[name]; }
    // The glyph's row is the grid's first coordinate and the column its second, so the pair must
    // not be swapped.
    void SetGlyph(int row, int column, const Value& value) { bi::ds_grid_set({Grid(v::__glyph_grid), row, column, value}); }
    double Glyph(int row, int column) { return bi::ds_grid_get({Grid(v::__glyph_grid), row, column}).Real(); }
    // Counts the closing row after the text as well, so the last real glyph is not at count - 1.
    int GlyphCount() { return Value(Generator()[v::__glyph_count]).Int(); }
    // The first row with this code.
    int RowOf(int64_t code) {
        for (int i = 0; i < GlyphCount(); ++i)
            if (int64_t(Glyph(i, rt::GLYPH_UNICODE)) == code) return i;
        // No such row. As an argument, -1 means something else: it is the code of an in-line
        // sprite's row.
        return -1;
    }

    // Without a second argument the page comes from the fixture's current model. The index is
    // counted from 0.
    Instance Page(int p, const Value& of = Value()) {
        return rt::Obj(bi::array_get({rt::Obj(of.IsUndefined() ? model : of)[v::__pages_array], p}));
    }
    Value Records(Instance page) { return page[v::__vertex_buffer_array]; }
    int RecordCount(Instance page) { return bi::array_length(Records(page)).Int(); }
    Value Record(Instance page, int r) { return bi::array_get({Records(page), r}); }
    // Slot 0 of a record is its vertex buffer and slot 1 its texture; the tests here use these two
    // most.
    static Value Slot(const Value& record, int slot) { return bi::array_get({record, slot}); }
    // Gives null once the buffer has been deleted, which the flush test relies on.
    static Buffer_Vertex* BufferOf(const Value& buffer) { return VertexBuffer_Get(buffer.Int()); }
    static std::vector<Vertex> Vertices(const Value& buffer) {
        std::vector<Vertex> out;
        const Buffer_Vertex* vb = BufferOf(buffer);
        // A missing buffer or one without bytes gives an empty list, so tests check the size
        // before they index into it.
        if (!vb || !vb->data) return out;
        // The division drops an incomplete vertex at the end; a test that cares must look at the
        // used bytes too.
        out.resize(vb->used / sizeof(Vertex));
        std::memcpy(out.data(), vb->data, out.size() * sizeof(Vertex));
        return out;
    }
    // Every vertex of a page, record after record.
    std::vector<Vertex> PageVertices(Instance page) {
        // With several textures this is not text order: all quads of the first texture come before
        // those of the second.
        std::vector<Vertex> all;
        for (int r = 0; r < RecordCount(page); ++r) {
            const std::vector<Vertex> some = Vertices(Slot(Record(page, r), 0));
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }

    // Declared before the Values because members are destroyed in reverse order: the element and
    // model are released while the world still exists.
    GameWorld world;
    Value element, model;
};

// ---- The vertex stage ----

TEST_F(RichtextModel, AGlyphQuadIsSixVerticesLaidOutByteForByte) {
    ASSERT_EQ(txl::BuiltinGlobal(v::os_type), 0);  // a platform whose colour words are written as packed
    E()[v::__starting_colour] = 0x0000FF;         // red, as 0xBBGGRR
    LayOut("A");
    // Round numbers that make the corners easy to follow: the box runs from (10, 20) to (18, 32),
    // so its centre is (14, 26) and its half sizes are 4 and 6.
    SetGlyph(0, rt::GLYPH_X, 10);
    SetGlyph(0, rt::GLYPH_Y, 20);
    SetGlyph(0, rt::GLYPH_WIDTH, 8);
    SetGlyph(0, rt::GLYPH_HEIGHT, 12);
    SetGlyph(0, rt::GLYPH_ANIMATION_INDEX, 7000);  // reveal index 7 on the page's first line
    const double u0 = Glyph(0, rt::GLYPH_U0), u1 = Glyph(0, rt::GLYPH_U1), v0 = Glyph(0, rt::GLYPH_V0), v1 = Glyph(0, rt::GLYPH_V1);
    WriteVertices();
    ASSERT_EQ(RecordCount(Page(0)), 1);
    const std::vector<Vertex> q = Vertices(Slot(Record(Page(0), 0), 0));
    ASSERT_EQ(q.size(), 6u);
    // Vertices() would hide stray bytes at the end; the exact count, 264, shows there are none.
    ASSERT_EQ(BufferOf(Slot(Record(Page(0), 0), 0))->used, 6u * 44u);

    struct Corner {
        float x, y, nx, cy;
        double u, v;
    };
    // Two triangles that share the diagonal from top left to bottom right. The signs of nx and cy
    // point inwards: the right edge at x = 18 has -4, the bottom edge at y = 32 has -6.
    const Corner corners[6] = {{10, 20, 4, 6, u0, v0},   {18, 32, -4, -6, u1, v1}, {10, 32, 4, -6, u0, v1},
                               {18, 32, -4, -6, u1, v1}, {10, 20, 4, 6, u0, v0},   {18, 20, -4, 6, u1, v0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(q[i].x, corners[i].x);
        EXPECT_EQ(q[i].y, corners[i].y);
        EXPECT_EQ(q[i].z, 7000);
        EXPECT_EQ(q[i].nx, corners[i].nx);
        EXPECT_EQ(q[i].ny, 0);
        EXPECT_EQ(q[i].nz, 0);
        EXPECT_EQ(q[i].cy, corners[i].cy);
        // Texture coordinates are fractions rounded from double to float, so they are compared
        // with a tolerance; the whole-number positions above are compared exactly.
        EXPECT_FLOAT_EQ(q[i].u, float(corners[i].u));
        EXPECT_FLOAT_EQ(q[i].v, float(corners[i].v));
        EXPECT_EQ(q[i].s, float(Glyph(0, rt::GLYPH_SCALE)));
        // Opaque red in memory order.
        EXPECT_EQ(q[i].colour[0], 0xFF);
        EXPECT_EQ(q[i].colour[1], 0x00);
        EXPECT_EQ(q[i].colour[2], 0x00);
        EXPECT_EQ(q[i].colour[3], 0xFF);
        // Every corner leads to the same centre.
        EXPECT_EQ(q[i].x + q[i].nx, 14);
        // Top corners give 20 + 6 and bottom corners 32 - 6.
        EXPECT_EQ(q[i].y + q[i].cy, 26);
    }
    EXPECT_TRUE(Value(M()[v::__uses_standard_font]).Truthy());
}

TEST_F(RichtextModel, BlanksWriteNothingAndEachTextureHasOneBufferPerPage) {
    // Space, no-break space, zero-width space and tab.
    for (int64_t blank : {32, 160, 8203, 9}) {
        SCOPED_TRACE(blank);
        LayOut("a b");
        // Only the code of the middle row changes, after layout, so each blank is tried on the
        // same glyph row. "a" and "b" remain: two quads, 12 vertices.
        SetGlyph(1, rt::GLYPH_UNICODE, double(blank));
        WriteVertices();
        ASSERT_EQ(RecordCount(Page(0)), 1);
        EXPECT_EQ(Vertices(Slot(Record(Page(0), 0), 0)).size(), 12u);
    }
    // Textures A, B, A: the second A continues the first A buffer.
    LayOut("abc");
    // Borrowed from a sprite just to have a second handle. Only the texture column of "b" is
    // changed, so its position stays as laid out.
    const Value other = bi::sprite_get_texture({bi::asset_get_index("spr_fnkeys"), 0});
    bi::ds_grid_set({Grid(v::__glyph_grid), 1, rt::GLYPH_TEXTURE, other});
    const double cLeft = Glyph(2, rt::GLYPH_X);
    WriteVertices();
    ASSERT_EQ(RecordCount(Page(0)), 2);
    const std::vector<Vertex> a = Vertices(Slot(Record(Page(0), 0), 0));
    ASSERT_EQ(a.size(), 12u);
    // Vertex 6 starts the second quad of the first buffer. It has to be "c", not "b", which went
    // to the other texture.
    EXPECT_EQ(a[6].x, float(cLeft));
    EXPECT_EQ(Vertices(Slot(Record(Page(0), 1), 0)).size(), 6u);
    EXPECT_EQ(Slot(Record(Page(0), 1), 1), other);
}

TEST_F(RichtextModel, AGlyphRowWithoutATextureIsSkipped) {
    LayOut("ab");
    bi::ds_grid_set({Grid(v::__glyph_grid), 0, rt::GLYPH_TEXTURE, Value()});
    WriteVertices();
    // The undefined texture must not open a record of its own either; the one quad left is "b".
    ASSERT_EQ(RecordCount(Page(0)), 1);
    const std::vector<Vertex> q = Vertices(Slot(Record(Page(0), 0), 0));
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].x, float(Glyph(1, rt::GLYPH_X)));
}

TEST_F(RichtextModel, SpriteFramesCarryTheirAnimationWord) {
    // In each row the first word equals speed × 4194304 + frames × 64 + 2, the 2 being the image
    // in the tag. For speed 0.5 and 8 frames: 2097152 + 512 + 2 = 2097666. A speed outside 0 to 4
    // is brought to the nearer limit, so 5 gives the same word as 4.
    struct Case {
        const char* sprite;
        double speed;
        int frames;  // what the sprite reports; 0: its own count
        // An animated sprite gets one quad per frame, up to 64; at speed 0 a single quad is
        // enough.
        int quads;
        double firstWord;
        bool animated;
        const char* message;
    };
    const Case cases[] = {
        {"spr_fnkeys", 0.5, 8, 8, 2097666, true, nullptr},
        {"spr_fnkeys", 0, 8, 1, 514, false, nullptr},
        {"spr_fnkeys", 5, 8, 8, 16777216 + 514, true, "Zuduraze: Image speed cannot be more than 4.0 (5)\n"},
        {"spr_fnkeys", 4, 8, 8, 16777216 + 514, true, nullptr},
        {"spr_fnkeys", -1, 8, 1, 514, false, "Zuduraze: Image speed cannot be less than 0.0 (-1)\n"},
        {"spr_fontdialog", 1, 0, 64, 4194304 + 4096 + 2, true,
         "Zuduraze: In-line sprites cannot have more than 64 frames (spr_fontdialog)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.speed));
        // The log keeps growing through the loop. The length taken here lets the checks below look
        // at this row's messages alone.
        const size_t logged = world.Log().size();
        LayOut((std::string("[") + c.sprite + ",2,1]").c_str());
        const int row = RowOf(-1);
        ASSERT_GE(row, 0);
        // Written straight into the grid, so the vertex stage meets the speed itself, including
        // values out of range.
        SetGlyph(row, rt::GLYPH_IMAGE_SPEED, c.speed);
        {
            std::map<std::string, Calls::Answer> watched;
            // Changes only what the vertex stage is told: the layout has already run with the
            // sprite's own count. Rows with 0 install nothing.
            if (c.frames) watched["sprite_get_number"] = [&](const std::vector<Value>&) { return Value(c.frames); };
            Calls calls(watched);
            WriteVertices();
        }
        const std::vector<Vertex> q = PageVertices(Page(0));
        ASSERT_EQ(q.size(), size_t(c.quads) * 6);
        for (int i = 0; i < c.quads; ++i)
            for (int j = 0; j < 6; ++j) {
                // The expected sum is rounded to float like the stored one. Above 16777216 a float
                // holds only even whole numbers, so 16777731 becomes 16777732 on both sides.
                EXPECT_EQ(q[i * 6 + j].ny, float(c.firstWord + i));
                // Only the lowest bit is compared; the test says nothing about the others.
                EXPECT_EQ(int(q[i * 6 + j].nz) & 1, c.animated ? 1 : 0);
            }
        const std::string log = world.Log().substr(logged);
        if (c.message) {
            const size_t at = log.find(c.message);
            EXPECT_NE(at, std::string::npos) << log;
            // The second search starts one character past the first hit, so a message repeated for
            // each frame would be found.
            EXPECT_EQ(log.find(c.message, at + 1), std::string::npos) << "logged once";
        } else {
            // Both the "Image speed" and the "In-line sprites" warnings begin this way, so one
            // search rules out the two.
            EXPECT_EQ(log.find("Zuduraze: I"), std::string::npos) << log;
        }
    }
}

TEST_F(RichtextModel, ColourControlsAndTheCycleChooseTheWrittenWord) {
    LayOut("[c_red]a[cycle,10,20]b[c_blue]c[/cycle]d");
    WriteVertices();
    const std::vector<Vertex> q = PageVertices(Page(0));
    ASSERT_EQ(q.size(), 24u);
    // Reads the colour of a quad's first vertex as one number. Memory order is red, green, blue,
    // alpha, so on a little-endian machine opaque red reads as 0xFF0000FF.
    auto word = [&](int glyph) {
        uint32_t w;
        std::memcpy(&w, q[glyph * 6].colour, 4);
        return w;
    };
    EXPECT_EQ(word(0), 0xFF0000FFu);  // red
    EXPECT_EQ(word(1), 10u | 20u << 8);  // the cycle's packed word: the two components given
    // "c" is still inside the cycle, but the colour control after the cycle's start takes over
    // from it.
    EXPECT_EQ(word(2), 0xFFFF0000u);  // blue
    EXPECT_EQ(word(3), 0xFFFF0000u);  // the cycle's end brings back the last colour
}

TEST_F(RichtextModel, OnACurveQuadsCarryTheirParameterAlongIt) {
    LayOut("abc");
    Value lengths = bi::array_create(0);
    // Gives 0, 0, 10, 20 and so on up to 180: 20 running lengths that bound 19 segments, which is
    // where the 19 in the expected value comes from.
    for (int i = 0; i < 20; ++i) bi::array_push({lengths, i == 0 ? 0.0 : 10.0 * (i - 1)});  // segment 0 has no length
    Generator()[v::__bezier_lengths_array] = lengths;
    // Every box is 4 by 4, so a centre lies 2 to the right of and 2 below the corner given.
    auto place = [&](int row, double left, double top) {
        SetGlyph(row, rt::GLYPH_X, left);
        SetGlyph(row, rt::GLYPH_Y, top);
        SetGlyph(row, rt::GLYPH_WIDTH, 4);
        SetGlyph(row, rt::GLYPH_HEIGHT, 4);
    };
    place(0, 500, 0);  // centre past the curve's end
    place(1, 23, 10);  // a lower centre: the search starts again
    place(2, -2, 20);  // centre on the segment of no length: its start, not a division by zero
    WriteVertices();
    const std::vector<Vertex> q = PageVertices(Page(0));
    ASSERT_EQ(q.size(), 18u);
    // On a curve x holds the parameter from 0 to 1 and y the centre's height. Row 1 has its centre
    // at 23 + 2 = 25, halfway between lengths 20 and 30 in segment 3, so x is (3 + 0.5) / 19,
    // about 0.184.
    const float expected[3][2] = {{1, 2}, {float(1.0 / 19 * (3 + 5.0 / 10)), 12}, {0, 22}};
    for (int g = 0; g < 3; ++g)
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(g * 6 + j);
            EXPECT_FLOAT_EQ(q[g * 6 + j].x, expected[g][0]);
            EXPECT_EQ(q[g * 6 + j].y, expected[g][1]);
            EXPECT_EQ(std::fabs(q[g * 6 + j].nx), 2);
            EXPECT_FALSE(std::isnan(q[g * 6 + j].x));
        }
}

TEST_F(RichtextModel, AnEmptyTextStillUsesTheStandardFont) {
    model = Construct("");
    EXPECT_TRUE(Value(M()[v::__uses_standard_font]).Truthy());
    EXPECT_FALSE(Value(M()[v::__uses_msdf_font]).Truthy());
    // No glyph was written and so no buffer was asked for: the standard font flag above cannot
    // depend on one.
    EXPECT_EQ(RecordCount(Page(0)), 0);
}

// ---- Events and regions ----

TEST_F(RichtextModel, EventsAreFiledUnderTheirPositionAndLine) {
    LayOut("ab[pause][delay,5]c");
    const int c = RowOf('c');
    // The value packs index × 1000 plus the line counted from 0: 5 × 1000 + 1. Lines are filed
    // counted from 1, hence the key 2 below.
    SetGlyph(c, rt::GLYPH_ANIMATION_INDEX, 5001);  // reveal index 5 on the page's second line
    WriteVertices();
    Instance page = Page(0);
    const Value byPosition = bi::variable_struct_get({page[v::__char_events], 5});
    const Value byLine = bi::variable_struct_get({page[v::__line_events], 2});
    ASSERT_TRUE(bi::is_array(byPosition).Truthy());
    ASSERT_TRUE(bi::is_array(byLine).Truthy());
    ASSERT_EQ(bi::array_length(byPosition), 2);
    ASSERT_EQ(bi::array_length(byLine), 2);
    // Both tags stand before "c", so they share its position and its line, and each list must keep
    // them in text order.
    for (const Value& list : {byPosition, byLine}) {
        EXPECT_EQ(Text(rt::Obj(bi::array_get({list, 0}))[v::name]), "pause");
        EXPECT_EQ(Text(rt::Obj(bi::array_get({list, 1}))[v::name]), "delay");
    }
    Instance e = rt::Obj(bi::array_get({byPosition, 0}));
    EXPECT_EQ(e[v::position], 5);
    EXPECT_EQ(e[v::character_index], 5);
    EXPECT_EQ(e[v::line_index], 2);
}

TEST_F(RichtextModel, EventsAfterTheLastPlacedGlyphAreStillPlaced) {
    // Control rows past the closing row's count, as the Devanagari stage can leave them.
    LayOut("ab[pause]");
    const int closing = GlyphCount() - 1;
    // One control fewer on the closing row leaves [pause] beyond what any glyph row counts, so
    // only a step after the last glyph can still file it.
    SetGlyph(closing, rt::GLYPH_CONTROL_COUNT, Glyph(closing, rt::GLYPH_CONTROL_COUNT) - 1);
    WriteVertices();
    // The test does not fix the position the event gets; it takes the only key there is and looks
    // under it.
    const Value names = bi::variable_struct_get_names(Page(0)[v::__char_events]);
    ASSERT_EQ(bi::array_length(names), 1);
    const Value list = bi::variable_struct_get({Page(0)[v::__char_events], bi::array_get({names, 0})});
    EXPECT_EQ(Text(rt::Obj(bi::array_get({list, 0}))[v::name]), "pause");
}

TEST_F(RichtextModel, RegionsGetABoxPerExplicitBreakAndARecordPerPage) {
    struct Case {
        const char* text;
        std::vector<int> boxesPerRecord;  // page 0's records, then page 1's
        int pages;
    };
    // A line break splits a region into two boxes in one record, while a page break starts a new
    // record on the next page. A region with nothing inside leaves no record at all.
    const Case cases[] = {
        {"[region,r]ab\ncd[/region]", {2}, 1},
        {"[region,r][/region]ab", {}, 1},
        // The page-break row ends page 0: it closes the segment before it and gets a box of its own.
        {"[region,r]ab[/page]cd[/region]", {2, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LayOut(c.text);
        WriteVertices();
        ASSERT_EQ(Value(M()[v::__pages]), c.pages);
        std::vector<int> boxes;
        for (int p = 0; p < c.pages; ++p) {
            const Value records = Page(p)[v::__region_array];
            for (int r = 0; r < bi::array_length(records).Int(); ++r) {
                Instance record = rt::Obj(bi::array_get({records, r}));
                EXPECT_EQ(Text(record[v::__name]), "r");
                // Holds for the record on the second page too.
                EXPECT_EQ(record[v::__start_glyph], 0);
                boxes.push_back(bi::array_length(record[v::__bbox_array]).Int());
            }
        }
        // The counts of all pages are joined into one list, so a missing or extra record shows up
        // as well as a wrong number of boxes.
        EXPECT_EQ(boxes, c.boxesPerRecord);
    }
    // The first box of the two-line region ends with the line break's own box.
    LayOut("[region,r]ab\ncd[/region]");
    const int lineBreak = RowOf(10);
    WriteVertices();
    Instance record = rt::Obj(bi::array_get({Page(0)[v::__region_array], 0}));
    Instance first = rt::Obj(bi::array_get({record[v::__bbox_array], 0}));
    EXPECT_EQ(first[v::__x1], Glyph(0, rt::GLYPH_X));
    // The right edge is the farther of two ends, the line break's row and the "b" before it, so
    // the test does not depend on how wide the break's row is.
    EXPECT_EQ(first[v::__x2], std::max(Glyph(lineBreak, rt::GLYPH_X) + Glyph(lineBreak, rt::GLYPH_WIDTH),
                                       Glyph(1, rt::GLYPH_X) + Glyph(1, rt::GLYPH_WIDTH)));
    // The end index is inclusive: it is the row of "d" itself.
    EXPECT_EQ(Value(record[v::__end_glyph]), RowOf('d'));
}

// ---- The page ----

TEST_F(RichtextModel, APageRecordsEachTextureOnceWithTheFirstRequestsSettings) {
    // The page under test is made on its own. The empty model is there only to be passed along and
    // to receive the font flag.
    model = Construct("");
    Instance page = rt::Obj(rt::New(&txl_Script___zuduraze_class_page));
    const Value texture = bi::sprite_get_texture({bi::asset_get_index("spr_fnkeys"), 0});
    const Value first = rt::Call(page[v::__get_vertex_buffer], page, {texture, 4, 0.5, false, model});
    // Every setting differs from the first request, so any that leaked into the record would show
    // in the slots checked below.
    const Value again = rt::Call(page[v::__get_vertex_buffer], page, {texture, Value(), 0, true, model});
    EXPECT_EQ(first, again);
    ASSERT_EQ(RecordCount(page), 1);
    const Value record = Record(page, 0);
    ASSERT_EQ(bi::array_length(record), 9);
    EXPECT_EQ(Slot(record, 0), first);
    EXPECT_EQ(Slot(record, 1), texture);
    EXPECT_EQ(Slot(record, 2), 4);
    EXPECT_EQ(Slot(record, 3), 0.5);
    EXPECT_EQ(Slot(record, 4), bi::texture_get_texel_width(texture));
    EXPECT_EQ(Slot(record, 5), bi::texture_get_texel_height(texture));
    EXPECT_EQ(Slot(record, 6), 4);  // the MSDF text shader
    EXPECT_EQ(Slot(record, 7), 0);
    // The first request gave a range of 4, which makes this an MSDF record. A request with an
    // undefined range gets the other text shader, as the drawing test shows.
    EXPECT_EQ(Slot(record, 8), false);
    EXPECT_TRUE(Value(M()[v::__uses_msdf_font]).Truthy());
    // The key is the texture turned into a string, and the entry is the same record as in the
    // page's array, not a second one.
    EXPECT_EQ(bi::variable_struct_get({page[v::__texture_to_vertex_buffer_dict], bi::string(texture)}), record);
}

TEST_F(RichtextModel, APageFreezesLateOnlyInALaterFrameAndOnce) {
    model = Construct("ab");
    Instance page = Page(0);
    EXPECT_FALSE(Value(page[v::__frozen]).Truthy());
    // With a null answer the call is recorded and the real function still runs: the buffer does
    // end up frozen below.
    Calls calls({{"vertex_freeze", nullptr}, {"vertex_submit", nullptr}});
    rt::Call(page[v::__submit], page, {1, false});
    EXPECT_TRUE(calls.Of("vertex_freeze").empty()) << "made in this frame";
    EXPECT_EQ(calls.Of("vertex_submit").size(), 1u);
    // No frame passes between calls in a test, so the counter is moved by hand.
    rt::Obj(scr::__zuduraze_get_state())[v::__frames] += 1;
    rt::Call(page[v::__submit], page, {1, false});
    rt::Call(page[v::__submit], page, {1, false});
    // Two draws took place in the later frame; the second finds the page already frozen.
    EXPECT_EQ(calls.Of("vertex_freeze").size(), 1u);
    EXPECT_EQ(page[v::__frozen], true);
    EXPECT_TRUE(BufferOf(Slot(Record(page, 0), 0))->frozen);
    EXPECT_EQ(calls.Of("vertex_submit").size(), 3u);
}

TEST_F(RichtextModel, MsdfBuffersAreDrawnTwiceAndTheSecondDrawUniformEndsAtZero) {
    model = Construct("");
    Instance page = rt::Obj(rt::New(&txl_Script___zuduraze_class_page));
    const Value standard = bi::sprite_get_texture({bi::asset_get_index("spr_fnkeys"), 0});
    const Value msdf = bi::sprite_get_texture({bi::asset_get_index("spr_fontdialog"), 0});
    ASSERT_NE(standard, msdf);
    // An undefined range marks the standard font, while the range of 8 below marks an MSDF one.
    // The order of the two requests is also the order in which they are drawn.
    rt::Call(page[v::__get_vertex_buffer], page, {standard, Value(), 0, Value(), model});
    rt::Call(page[v::__get_vertex_buffer], page, {msdf, 8, 0.25, false, model});
    rt::Call(page[v::__finalize_vertex_buffers], page, false);
    // Distinct handles for the four MSDF uniforms, so each upload can be told apart.
    const std::vector<std::string> uniforms = {"u_vTexel", "u_fMSDFRange", "u_fMSDFThicknessOffset", "u_fSecondDraw"};
    Calls calls({{"shader_get_uniform",
                  [&](const std::vector<Value>& a) {
                      for (size_t i = 0; i < uniforms.size(); ++i)
                          if (Text(a[1]) == uniforms[i]) return Value(int(100 + i));
                      // Any other uniform gets -1, the value GameMaker uses for one that the
                      // shader does not have.
                      return Value(-1);
                  }},
                 {"shader_set_uniform_f", [](const std::vector<Value>&) { return Value(); }},
                 {"vertex_submit", [](const std::vector<Value>&) { return Value(); }},
                 {"shader_set", [](const std::vector<Value>&) { return Value(); }},
                 {"shader_reset", [](const std::vector<Value>&) { return Value(); }},
                 {"gpu_set_tex_filter", [](const std::vector<Value>&) { return Value(); }}});
    rt::Call(page[v::__submit], page, {3, true});
    std::vector<std::string> order;
    for (const Calls::Entry& e : calls.log) {
        // Lookups are left out: the test is about the order of what is set and drawn.
        if (e.name == "shader_get_uniform") continue;
        std::string item = e.name;
        if (e.name == "shader_set_uniform_f" || e.name == "shader_set" || e.name == "gpu_set_tex_filter")
            item += " " + Text(bi::string(e.args[0])) + (e.args.size() > 1 ? " " + Text(bi::string(e.args[1])) : "");
        order.push_back(item);
    }
    auto S = [](const Value& v) { return Text(bi::string(v)); };
    // The first call turns filtering off for the MSDF buffer, the second follows its draws. The
    // expected list takes the second value from the log itself, so only its place is checked.
    ASSERT_EQ(calls.Of("gpu_set_tex_filter").size(), 2u);
    // The thickness 3 passed to submit times the record's range 8 gives the 24. The second-draw
    // uniform goes to 1 between the two draws and back to 0 after them, so the next buffer's first
    // draw does not start with it set.
    const std::vector<std::string> expected = {
        "shader_set " + S(5), "vertex_submit",  // the standard buffer, once
        "shader_set " + S(4), "gpu_set_tex_filter " + S(false),
        "shader_set_uniform_f " + S(100) + " " + S(bi::texture_get_texel_width(msdf)),
        "shader_set_uniform_f " + S(101) + " " + S(24),  // feather thickness × range
        "shader_set_uniform_f " + S(102) + " " + S(0.25), "vertex_submit",
        "shader_set_uniform_f " + S(103) + " " + S(1), "vertex_submit",
        "shader_set_uniform_f " + S(103) + " " + S(0),
        "gpu_set_tex_filter " + S(calls.Of("gpu_set_tex_filter")[1][0]), "shader_reset"};
    EXPECT_EQ(order, expected);
}

TEST_F(RichtextModel, FlushRemovesExactlyThePagesBuffersFromTheSweepLists) {
    model = Construct("a[/page]b");
    ASSERT_EQ(Value(M()[v::__pages]), 2);
    Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
    // Two arrays kept in step, one entry per buffer in each. A flush has to take the same position
    // out of both.
    const Value refs = cache[v::__gc_vbuff_refs], ids = cache[v::__gc_vbuff_ids];
    const int before = bi::array_length(ids).Int();
    Instance first = Page(0), second = Page(1);
    // Handles are taken before the flush, which empties the records they come from.
    const Value kept = Slot(Record(second, 0), 0), gone = Slot(Record(first, 0), 0);
    const Value records = Records(first);
    // Set by hand to show that a flush leaves the flag as it was.
    first[v::__frozen] = true;
    rt::CallMember(first, v::__flush);
    // The first page has one texture and so one buffer; the second page's must stay listed.
    EXPECT_EQ(bi::array_length(ids), before - 1);
    EXPECT_EQ(bi::array_length(refs), bi::array_length(ids));
    EXPECT_EQ(scr::__zuduraze_array_find_index({ids, gone}), -1);
    EXPECT_GE(scr::__zuduraze_array_find_index({ids, kept}), 0);
    EXPECT_EQ(BufferOf(gone), nullptr);
    EXPECT_EQ(bi::array_length(records), 0) << "the same array, emptied";
    EXPECT_EQ(bi::array_length(bi::variable_struct_get_names(first[v::__texture_to_vertex_buffer_dict])), 0);
    EXPECT_EQ(Value(first[v::__frozen]), true);
}

// ---- The model ----

// A macro runs inside the parser stage: what it sees of the model being built.
bool g_registeredDuringParse = false;
// Starts at -1, so a macro that did not run or found no live model cannot be mistaken for one that
// saw 0 pages.
double g_pagesDuringParse = -1;
TXL_SCRIPT(richtext_model_test_macro) {
    // Looks the model up by name in the cache, the way another caller would, while its constructor
    // is still at work.
    const Value dict = rt::Obj(scr::__zuduraze_get_cache_state())[v::__mcache_dict];
    const Value weak = bi::variable_struct_get({dict, "built"});
    g_registeredDuringParse = !weak.IsUndefined() && bi::weak_ref_alive(weak).Truthy();
    if (g_registeredDuringParse) g_pagesDuringParse = Value(rt::Obj(bi::variable_struct_get({weak, "ref"}))[v::__pages]).Real();
    // The text takes the place of the tag, so the model ends up with four glyphs: a, x, b and c.
    return "x";
}

TEST_F(RichtextModel, TheModelRegistersThenRunsTheTenStages) {
    // Has to be registered before the model is built, since the parser stage resolves the tag.
    bi::ds_map_set({scr::__zuduraze_get_macros_map(), "probe", rt::MethodUnbound(&txl_Script_richtext_model_test_macro)});
    Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
    const int names = bi::array_length(cache[v::__mcache_name_array]).Int();
    model = Construct("a[probe]\nbc", "built");
    EXPECT_TRUE(g_registeredDuringParse);
    EXPECT_EQ(g_pagesDuringParse, 0) << "pages come later, from stage 7";
    // Every stage has run: lines, pages, positions, vertices and the padding flags.
    EXPECT_EQ(Value(M()[v::__pages]), 1);
    EXPECT_EQ(Value(rt::CallMember(M(), v::__get_page_count)), 1);
    EXPECT_EQ(Value(Page(0)[v::__line_count]), 2);
    EXPECT_EQ(PageVertices(Page(0)).size(), 4u * 6u);
    EXPECT_TRUE(Value(M()[v::__pad_bbox_r]).Truthy());
    EXPECT_TRUE(Value(M()[v::__pad_bbox_b]).Truthy());
    EXPECT_GT(Value(M()[v::__width]).Real(), 1);
    // The same name again: the dictionary holds the newer model, the list the name twice.
    Value second = Construct("a", "built");
    // The dictionary holds a weak reference, so the variable that keeps the second model is also
    // what keeps it alive here.
    const Value weak = bi::variable_struct_get({cache[v::__mcache_dict], "built"});
    EXPECT_EQ(bi::variable_struct_get({weak, "ref"}), second);
    EXPECT_EQ(bi::array_length(cache[v::__mcache_name_array]), names + 2);
}

TEST_F(RichtextModel, PageQueriesCheckTheIndex) {
    model = Construct("ab");
    // "ab" makes a single page, so 0 is the only valid index and these two lie just outside it on
    // either side.
    const std::vector<std::pair<Value, std::string>> cases = {
        {-1, "Page index -1 doesn't exist. Minimum page index is 0"},
        {1, "Page index 1 doesn't exist. Maximum page index is 0"},
    };
    for (const auto& c : cases) {
        const Value& index = c.first;
        const std::string& message = c.second;
        for (const txl::VariableName* method :
             {&v::__get_line_count, &v::__get_glyph_count, &v::__get_text, &v::__get_glyph_data_grid}) {
            // The index is checked before anything else: even the text getter, which is refused
            // for a valid page below, reports the bad index.
            const std::string error = ErrorOf([&] { rt::Call(M()[*method], M(), index); });
            EXPECT_NE(error.find(message), std::string::npos) << error;
        }
    }
    EXPECT_NE(ErrorOf([&] { rt::Call(M()[v::__get_text], M(), 0); }).find("Cannot get text, ZUDURAZE_ALLOW_TEXT_GETTER"),
              std::string::npos);
    // The page counts its range inclusively, the model one less.
    EXPECT_EQ(rt::Call(M()[v::__get_glyph_count], M(), 0), Value(Page(0)[v::__glyph_count]) - 1);
    EXPECT_EQ(rt::Call(M()[v::__get_line_count], M(), 0), 1);
}

// Padding of 4 on each side adds 8 to the width and height, all of it on the side away from the
// anchor. With left alignment the left edge stays put and the right edge moves by 4 + 4.
TEST_F(RichtextModel, PaddingGrowsTheBoxAwayFromTheAnchor) {
    struct Case {
        int halign, valign;
        double dl, dt, dr, db;
    };
    // Left and top: right and bottom + 8. Right and bottom: left and top - 8.
    const Case cases[] = {{0, 0, 0, 0, 8, 8}, {2, 2, -8, -8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halign);
        E()[v::__starting_halign] = c.halign;
        E()[v::__starting_valign] = c.valign;
        model = Construct("abc", c.halign == 0 ? "left" : "right");
        // An undefined page asks for the box of the whole model, and zero padding gives the base
        // for the differences.
        const Value plain = rt::Call(M()[v::__get_bbox], M(), {Value(), 0, 0, 0, 0});
        const Value padded = rt::Call(M()[v::__get_bbox], M(), {Value(), 4, 4, 4, 4});
        const Value page = rt::Call(M()[v::__get_bbox], M(), {0, 4, 4, 4, 4});
        Instance p = rt::Obj(plain), q = rt::Obj(padded);
        EXPECT_EQ(Value(q[v::left]) - p[v::left], c.dl);
        EXPECT_EQ(Value(q[v::top]) - p[v::top], c.dt);
        EXPECT_EQ(Value(q[v::right]) - p[v::right], c.dr);
        EXPECT_EQ(Value(q[v::bottom]) - p[v::bottom], c.db);
        // The same rule for one page: its box grows from the page's own extent, not the model's.
        EXPECT_EQ(Value(rt::Obj(page)[v::right]), Value(Page(0)[v::__max_x]) + (c.dr == 8 ? 8 : 0));
        EXPECT_EQ(p[v::left], M()[v::__min_x]);
    }
}

TEST_F(RichtextModel, AFlushedModelDrawsNothingAndLeavesTheCache) {
    model = Construct("ab", "gone");
    Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
    rt::CallMember(M(), v::__flush);
    EXPECT_EQ(M()[v::__flushed], true);
    EXPECT_FALSE(bi::variable_struct_exists({cache[v::__mcache_dict], "gone"}).Truthy());
    // The name list keeps its entry after a flush, so a name found there does not prove that the
    // model is still cached.
    EXPECT_GE(scr::__zuduraze_array_find_index({cache[v::__mcache_name_array], "gone"}), 0);
    EXPECT_EQ(M()[v::__pages], 0);
    EXPECT_EQ(Value(rt::CallMember(M(), v::__get_width)), 0);
    Calls calls({{"vertex_submit", nullptr}, {"shader_set", nullptr}, {"shader_reset", nullptr}});
    EXPECT_TRUE(rt::Call(M()[v::__submit], M(), {0, 1, true}).IsUndefined());
    // A second flush must do nothing. It comes before the log check, so that check covers it
    // together with the submit.
    rt::CallMember(M(), v::__flush);
    EXPECT_TRUE(calls.log.empty());
}

}  // namespace richtext_model_test
