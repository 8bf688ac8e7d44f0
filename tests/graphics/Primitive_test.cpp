// Shapes and script primitives through their built-ins on the recording device: the batches each
// one submits (primitive type, layout, vertex count), with positions and colours where the shape
// is defined by them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Graphics.h"
#include "Graphics_DrawState.h"
#include "Graphics_Primitive.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"

namespace {

// Common form for both vertex layouts; u and v stay 0 for vertices that carry only position and
// colour.
struct Point {
    float x, y;
    uint32_t colour;
    float u = 0, v = 0;
};
struct Batch {
    int32_t prim, format;
    std::vector<Point> points;
};
// Observe takes no context argument, so it records here. Draw empties the list before each call;
// code that does not go through Draw must clear it itself.
std::vector<Batch> g_batches;

// Copies the vertices while the submit is running, so the tests do not depend on how long the
// builder keeps its memory.
void Observe(int32_t prim, int32_t format, const void* vertices, int32_t count) {
    Batch b{prim, format, {}};
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    for (int32_t i = 0; i < count; ++i) {
        Point p{};
        // The format decides the stride as well as the fields. Every format other than VF_COLOUR
        // is read as TexVertex, so a shape with a third layout would need its own branch here.
        if (format == VF_COLOUR) {
            ShapeVertex v;
            std::memcpy(&v, bytes + size_t(i) * sizeof v, sizeof v);
            p = {v.x, v.y, v.colour};
        } else {
            TexVertex v;
            std::memcpy(&v, bytes + size_t(i) * sizeof v, sizeof v);
            p = {v.x, v.y, v.colour, v.u, v.v};
        }
        b.points.push_back(p);
    }
    g_batches.push_back(std::move(b));
}

class PrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is picked before GR_D3D_Init, so that the device is created on the recording
        // one and needs no window.
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        ASSERT_NE(GR_D3D_Device, nullptr);
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        Draw_SetColour(0xFFFFFF);
        Function_FreeTable();
        InitFunctions_Graphic();
        // Anything still collected is flushed before the observer is attached, so it cannot turn
        // up in the first batch of a test.
        VertexBuilder::Flush();
        g_batches.clear();
        VertexBuilder::SetSubmitObserver(Observe);
    }
    void TearDown() override {
        // The observer goes first, so that nothing submitted during the teardown is recorded.
        VertexBuilder::SetSubmitObserver(nullptr);
        Function_FreeTable();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        Draw_PrepareStatics();
    }
    // The batches submitted by one call.
    static std::vector<Batch> Draw(const char* name, std::vector<Val> args) {
        g_batches.clear();
        Call(name, std::move(args));
        // Submits what the call left collected. Without it a shape could be missing from this
        // result and join the batches of the next call.
        VertexBuilder::Flush();
        return g_batches;
    }
    static void ExpectSpan(const Batch& b, float left, float top, float right, float bottom) {
        // The limits start far outside any shape, so a batch without points fails the comparison
        // instead of passing by chance. The name d stands for the bottom edge, the largest y.
        float l = 1e9f, t = 1e9f, r = -1e9f, d = -1e9f;
        for (const Point& p : b.points) {
            l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), d = std::max(d, p.y);
        }
        EXPECT_FLOAT_EQ(l, left);
        EXPECT_FLOAT_EQ(t, top);
        EXPECT_FLOAT_EQ(r, right);
        EXPECT_FLOAT_EQ(d, bottom);
    }
    ConsoleCapture console;
};

// One row of the shape table; an empty list of batches means that the call must submit nothing.
struct Shape {
    const char* name;
    std::vector<double> args;
    std::vector<std::pair<int32_t, int32_t>> batches;  // primitive type and vertex count of each
};

// Surfaces are drawn with the alpha byte of the texture draw beneath each: truncated (0.5 gives
// 0x7F) for the whole, stretched, part and general draws, the nearest byte (0.5 gives 0x80) for
// the tiled draw; draw_get_alpha answers the stored byte / 255 in double precision.
TEST_F(PrimitiveTest, SurfaceDrawsMakeTheAlphaByteOfTheirTextureDraw) {
    const int32_t surface = Surface_Create(4, 4, -1, kSurfaceFormatRGBA8);
    ASSERT_GE(surface, 0);
    const struct {
        const char* draw;
        uint32_t (*alphaByte)(float);
        std::function<void(float)> run;
    } draws[] = {
        {"ext", Colour_AlphaTruncated, [&](float a) { Surface_DrawExt(surface, 0, 0, 1, 1, 0, 0x123456, a); }},
        {"stretched", Colour_AlphaTruncated, [&](float a) { Surface_DrawStretched(surface, 0, 0, 8, 8, 0x123456, a); }},
        {"part", Colour_AlphaTruncated, [&](float a) { Surface_DrawPart(surface, 0, 0, 2, 2, 0, 0, 1, 1, 0x123456, a); }},
        {"general", Colour_AlphaTruncated,
         [&](float a) { Surface_DrawGeneral(surface, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0x123456, 0x123456, 0x123456, 0x123456, a); }},
        {"tiled", Colour_AlphaNearest,
         [&](float a) { Surface_DrawTiled(surface, 0, 0, 1, 1, true, true, 0, 0, 8, 8, 0x123456, a); }},
    };
    // 0.999 separates the two roundings near the top: 0.999 * 255 is 254.7, which truncates to
    // 0xFE but rounds to 0xFF. 0 and 1 must come out as 0x00 and 0xFF with both.
    for (const auto& d : draws)
        for (float alpha : {0.5f, 0.999f, 1.0f, 0.0f, 0.3f}) {
            g_batches.clear();
            d.run(alpha);
            VertexBuilder::Flush();
            ASSERT_FALSE(g_batches.empty()) << d.draw << " " << alpha;
            // Each vertex of each batch is checked, because a draw may split into several batches
            // and one corner could carry a different alpha byte.
            for (const auto& batch : g_batches) {
                ASSERT_FALSE(batch.points.empty()) << d.draw;
                for (const Point& p : batch.points)
                    EXPECT_EQ(p.colour, d.alphaByte(alpha) | 0x123456u) << d.draw << " " << alpha;
            }
        }
    // The loop compares the draws with these two functions themselves, so an error in them would
    // go unseen there. These lines tie them to fixed values: 0.5 * 255 is 127.5, cut to 127 or
    // rounded to 128.
    EXPECT_EQ(Colour_AlphaTruncated(0.5f), 0x7F000000u);
    EXPECT_EQ(Colour_AlphaNearest(0.5f), 0x80000000u);
    Surface_Free(surface, false);

    Call("draw_set_alpha", {Num(0.5)});
    Val alpha = Call("draw_get_alpha", {});
    EXPECT_EQ(RValue_ToReal(&alpha.v), 127.0 / 255.0);  // exactly, not a single-precision value
}

TEST_F(PrimitiveTest, EachShapeSubmitsItsPrimitiveTypesAndVertexCounts) {
    // The counts follow from the shapes: a filled circle is 24 triangles, 72 vertices, and its
    // outline 24 segments with the first point repeated, 25. A round rectangle has 28 steps,
    // giving 84 and 29. An outlined rectangle closes its strip with a fifth vertex and adds four
    // points. A line or arrow of no length submits nothing, and neither does the bar of an empty
    // health bar.
    const Shape shapes[] = {
        {"draw_point", {3, 4}, {{PRIM_POINTLIST, 1}}},
        {"draw_line", {0, 0, 5, 5}, {{PRIM_LINELIST, 2}}},
        {"draw_line_width", {0, 0, 5, 5, 3}, {{PRIM_TRIANGLELIST, 6}}},
        {"draw_line_width", {5, 5, 5, 5, 3}, {}},
        {"draw_rectangle", {0, 0, 10, 10, 0}, {{PRIM_TRIANGLELIST, 6}}},
        {"draw_rectangle", {0, 0, 10, 10, 1}, {{PRIM_LINESTRIP, 5}, {PRIM_POINTLIST, 4}}},
        {"draw_circle", {100, 100, 10, 0}, {{PRIM_TRIANGLELIST, 72}}},
        {"draw_circle", {100, 100, 10, 1}, {{PRIM_LINESTRIP, 25}}},
        {"draw_ellipse", {0, 0, 0, 0, 0}, {{PRIM_TRIANGLELIST, 72}}},
        {"draw_roundrect", {0, 0, 100, 50, 0}, {{PRIM_TRIANGLELIST, 84}}},
        {"draw_roundrect", {0, 0, 100, 50, 1}, {{PRIM_LINESTRIP, 29}}},
        {"draw_triangle", {0, 0, 5, 0, 0, 5, 0}, {{PRIM_TRIANGLELIST, 3}}},
        {"draw_triangle", {0, 0, 5, 0, 0, 5, 1}, {{PRIM_LINESTRIP, 4}}},
        {"draw_arrow", {0, 0, 0, 0, 10}, {}},
        {"draw_arrow", {0, 0, 100, 0, 10}, {{PRIM_LINELIST, 2}, {PRIM_TRIANGLELIST, 3}}},
        // Two triangles and the face join one triangle-list batch.
        {"draw_button", {0, 0, 20, 20, 1}, {{PRIM_TRIANGLELIST, 12}}},
        // Back, its border, the bar, the bar's border.
        {"draw_healthbar", {0, 0, 100, 10, 50, 0, 0xFF, 0xFF00, 0, 1, 1},
         {{PRIM_TRIANGLELIST, 6}, {PRIM_LINESTRIP, 5}, {PRIM_POINTLIST, 4}, {PRIM_TRIANGLELIST, 6},
          {PRIM_LINESTRIP, 5}, {PRIM_POINTLIST, 4}}},
        {"draw_healthbar", {0, 0, 100, 10, 0, 0, 0xFF, 0xFF00, 0, 1, 1},
         {{PRIM_TRIANGLELIST, 6}, {PRIM_LINESTRIP, 5}, {PRIM_POINTLIST, 4}}},
    };
    for (const Shape& s : shapes) {
        std::vector<Val> args;
        for (double a : s.args) args.push_back(Num(a));
        const std::vector<Batch> got = Draw(s.name, args);
        // The sizes must match before the loop, which indexes both lists with the same i.
        ASSERT_EQ(got.size(), s.batches.size()) << s.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].prim, s.batches[i].first) << s.name << " batch " << i;
            EXPECT_EQ(int32_t(got[i].points.size()), s.batches[i].second) << s.name << " batch " << i;
        }
    }
}

// The second corner moves by 1, then the larger edge gains 0.01 if it is a whole number. So 0 to
// 10 ends at 10 + 1 + 0.01 = 11.01. With the corners swapped, the moved corner is the smaller one:
// 0 becomes 1, and 10 only widens to 10.01. An edge at 10.5 moves to 11.5 and gets no extra.
TEST_F(PrimitiveTest, RectanglesOffsetTheSecondCornerAndWidenWholeEdges) {
    auto filled = Draw("draw_rectangle", {Num(0), Num(0), Num(10), Num(10), Bool(false)});
    ASSERT_EQ(filled.size(), 1u);
    ExpectSpan(filled[0], 0, 0, 11.01f, 11.01f);
    auto swapped = Draw("draw_rectangle", {Num(10), Num(10), Num(0), Num(0), Bool(false)});
    ASSERT_EQ(swapped.size(), 1u);
    ExpectSpan(swapped[0], 1, 1, 10.01f, 10.01f);
    auto outline = Draw("draw_rectangle", {Num(0), Num(0), Num(10.5), Num(10.5), Bool(true)});
    ASSERT_EQ(outline.size(), 2u);
    ExpectSpan(outline[0], 0, 0, 11.5f, 11.5f);
    EXPECT_EQ(outline[0].points.front().x, outline[0].points.back().x);
    EXPECT_EQ(outline[0].points.front().y, outline[0].points.back().y);
}

TEST_F(PrimitiveTest, CirclesAreCentredOnTheOffsetCentreAndOutlinesClose) {
    auto filled = Draw("draw_circle", {Num(100), Num(100), Num(10), Bool(false)});
    ASSERT_EQ(filled.size(), 1u);
    // Each triangle starts at the centre, so every third vertex must be the given centre moved by
    // 1 on both axes.
    for (size_t i = 0; i < filled[0].points.size(); i += 3) {
        EXPECT_FLOAT_EQ(filled[0].points[i].x, 101);
        EXPECT_FLOAT_EQ(filled[0].points[i].y, 101);
    }
    // The span is exactly the radius on each side of 101, because 24 steps of 15 degrees include
    // the four axis directions.
    ExpectSpan(filled[0], 91, 91, 111, 111);
    auto outline = Draw("draw_circle", {Num(100), Num(100), Num(10), Bool(true)});
    ASSERT_EQ(outline.size(), 1u);
    // Unlike the rectangle's outline, the two ends need to agree only within a tolerance that
    // leaves room for rounding.
    EXPECT_NEAR(outline[0].points.front().x, outline[0].points.back().x, 1e-4);
    EXPECT_NEAR(outline[0].points.front().y, outline[0].points.back().y, 1e-4);
}

TEST_F(PrimitiveTest, RoundRectangleRadiiAreClampedToTheBox) {
    // Radii above the box make the corners meet: the shape spans exactly the offset box.
    auto clamped = Draw("draw_roundrect_ext", {Num(0), Num(0), Num(10), Num(10), Num(40), Num(40), Num(0)});
    ASSERT_EQ(clamped.size(), 1u);
    // Here both corners move by 1, unlike draw_rectangle: 0 to 10 becomes 1 to 11, and the far
    // edges widen to 11.01.
    ExpectSpan(clamped[0], 1, 1, 11.01f, 11.01f);
    auto wide = Draw("draw_roundrect", {Num(0), Num(0), Num(100), Num(50), Bool(true)});
    ASSERT_EQ(wide.size(), 1u);
    ExpectSpan(wide[0], 1, 1, 101.01f, 51.01f);
}

// The line from 0 to 100 is moved by 1, which puts the tip at (101, 1). The head's base lies the
// size, 10, behind it at x = 91 and reaches a third of the size, 10 / 3, to either side.
TEST_F(PrimitiveTest, ArrowHeadSitsBehindTheTipBySize) {
    auto arrow = Draw("draw_arrow", {Num(0), Num(0), Num(100), Num(0), Num(10)});
    ASSERT_EQ(arrow.size(), 2u);
    // Batch 0 is the shaft, a line list; the head is the triangle that follows it.
    const std::vector<Point>& head = arrow[1].points;
    EXPECT_FLOAT_EQ(head[0].x, 91);
    EXPECT_FLOAT_EQ(head[0].y, 1 + 10.0f / 3);
    EXPECT_FLOAT_EQ(head[1].x, 101);
    EXPECT_FLOAT_EQ(head[1].y, 1);
    EXPECT_FLOAT_EQ(head[2].x, 91);
    EXPECT_FLOAT_EQ(head[2].y, 1 - 10.0f / 3);
}

TEST_F(PrimitiveTest, WideLineColoursFollowTheirEnds) {
    Call("draw_set_alpha", {Num(0.5)});
    auto line = Draw("draw_line_width_colour", {Num(0), Num(0), Num(10), Num(0), Num(4), Num(0xFF), Num(0xFF00)});
    ASSERT_EQ(line.size(), 1u);
    const uint32_t a = 0x7F000000u | 0xFF, b = 0x7F000000u | 0xFF00;
    // Two triangles make the wide line. Vertices 0, 4 and 5 lie at its start and take the first
    // colour, the other three at its end take the second. Both carry the truncated alpha byte,
    // 0x7F for 0.5.
    const uint32_t expected[6] = {a, b, b, b, a, a};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(line[0].points[size_t(i)].colour, expected[i]) << i;
    EXPECT_FLOAT_EQ(line[0].points[0].y, 3);  // 1 + half the width
    EXPECT_FLOAT_EQ(line[0].points[4].y, -1);
}

TEST_F(PrimitiveTest, HealthbarClampsItsAmountAndMergesColours) {
    // For an amount of 20 the colour lies 20 / 50 = 40% of the way from 0x0000FF to 0x008080: the
    // low byte is 255 - 0.4 * 127 = 204, 0xCC, and the middle byte 0.4 * 128 = 51, 0x33. The bar
    // ends at 20 + 1 + 0.01 = 21.01. From the right, an amount of 50 starts at 100 - 50 = 50 and
    // keeps the full right edge.
    struct Case {
        double amount, direction;
        float left, right;
        uint32_t colour;
    } cases[] = {
        {150, 0, 0, 101.01f, 0x00FF00},  // treated as 100: the max colour
        {20, 7, 0, 21.01f, 0x0033CC},    // direction 7 shortens like 0; min 40% of the way to mid
        {50, 1, 50, 101.01f, 0x008080},  // from the right; exactly the mid colour
    };
    for (const Case& c : cases) {
        // min red, max green: the mid colour is their half-way merge, 0x008080.
        auto bar = Draw("draw_healthbar", {Num(0), Num(0), Num(100), Num(10), Num(c.amount), Num(0), Num(0xFF), Num(0xFF00),
                                           Num(c.direction), Bool(false), Bool(false)});
        // With the back and the border switched off, the bar is the only batch.
        ASSERT_EQ(bar.size(), 1u) << c.amount;
        ExpectSpan(bar[0], c.left, 0, c.right, 11.01f);
        // The mask drops the alpha byte, which this test does not look at.
        EXPECT_EQ(bar[0].points[0].colour & 0xFFFFFFu, c.colour) << c.amount;
    }
}

TEST_F(PrimitiveTest, ScriptPrimitivesKeepWholePrimitivesOfTheFirst1001Vertices) {
    Call("draw_primitive_begin", {Num(PRIM_TRIANGLELIST)});
    // Vertices past the first 1001 are dropped without ending the primitive. Of 1001, the last
    // 1001 % 3 = 2 make no whole triangle, which leaves 999, and the last one drawn has x = 998.
    for (int i = 0; i < 1200; ++i) Call("draw_vertex", {Num(i), Num(0)});
    auto once = Draw("draw_primitive_end", {});
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].points.size(), 999u);  // 333 triangles; the stray two would join the next shape
    EXPECT_EQ(once[0].points.back().x, 998);
    // The collected vertices stay for a second end.
    EXPECT_EQ(Draw("draw_primitive_end", {}).size(), 1u);
    // Each kind is given a count that is too small, uneven or just enough: a line list of 3 draws
    // 2, a strip of 1 line vertex or 2 triangle vertices draws nothing, and a fan of 4 draws them
    // all. Kinds 0 and 7 draw nothing even with six vertices.
    const struct {
        int32_t kind, vertices, drawn;
    } cases[] = {{PRIM_LINELIST, 3, 2}, {PRIM_LINESTRIP, 1, 0}, {PRIM_TRIANGLESTRIP, 2, 0}, {PRIM_TRIANGLEFAN, 4, 4},
                 {7, 6, 0}, {0, 6, 0}};
    for (const auto& c : cases) {
        // Beginning again must discard the vertices that the previous end left in place, or the
        // counts below would include them.
        Call("draw_primitive_begin", {Num(c.kind)});
        for (int i = 0; i < c.vertices; ++i) Call("draw_vertex_colour", {Num(i), Num(i), Num(0xFF), Num(0.5)});
        auto got = Draw("draw_primitive_end", {});
        // A primitive with nothing to draw must submit no batch at all, not an empty one.
        ASSERT_EQ(got.size(), c.drawn ? 1u : 0u) << c.kind;
        if (c.drawn) {
            EXPECT_EQ(int32_t(got[0].points.size()), c.drawn) << c.kind;
            EXPECT_EQ(got[0].points[0].colour, 0x7F0000FFu);
        }
    }
}

TEST_F(PrimitiveTest, OnlyHandedOutTexturesAreAccepted) {
    const uint8_t pixels[16 * 8 * 4] = {};
    const int32_t page = GR_Texture_CreateFromPixels(pixels, 16, 8);
    ASSERT_GE(page, 0);
    // A page that was handed out and -1 are both accepted without a report. A number that was
    // never handed out is refused, both among the plain ids (5000) and in the range of page entry
    // handles.
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(page)}), "");
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(-1)}), "");
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(5000)}), "Illegal texture supplied.");
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(double(kTexturePageHandleBase) + 3)}),
              "Illegal texture supplied.");
    // A page entry maps the texture coordinates into its rectangle on the page.
    static const TexturePageEntry entry{4, 2, 8, 4, 0, 0, 8, 4, 8, 4, int16_t(page)};
    Call("draw_primitive_begin_texture", {Num(4), Num(double(TPE_Handle(&entry)))});
    for (int i = 0; i < 3; ++i) Call("draw_vertex_texture", {Num(i), Num(0), Num(i * 0.5), Num(1)});
    auto got = Draw("draw_primitive_end", {});
    ASSERT_EQ(got.size(), 1u);
    // The entry starts at (4, 2) on the 16 x 8 page and is 8 x 4 in size. A u of 0.5 becomes (4 +
    // 0.5 * 8) / 16 = 8 / 16, and a v of 1 becomes (2 + 4) / 8.
    const float us[3] = {4.0f / 16, 8.0f / 16, 12.0f / 16};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(got[0].points[size_t(i)].u, us[i]) << i;
        EXPECT_FLOAT_EQ(got[0].points[size_t(i)].v, (4.0f + 2) / 8) << i;
    }
    TPE_ForgetHandles();
}

// A script primitive on a surface's texture is drawn with that texture, as the surface lends it:
// not with the white of untextured drawing.
TEST_F(PrimitiveTest, ASurfacesTextureIsDrawnWithTheSurfacesObject) {
    const int32_t surface = Surface_Create(8, 4, -1, kSurfaceFormatRGBA8);
    ASSERT_GE(surface, 0);
    const int32_t texture = Surface_GetTextureId(surface);
    ASSERT_GE(texture, 0);
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(PRIM_TRIANGLESTRIP), Num(texture)}), "");
    // The remainder picks the column and the quotient the row, giving (0, 0), (8, 0), (0, 4), (8,
    // 4): the corner order of a triangle strip, with matching texture coordinates of 0 and 1.
    for (int i = 0; i < 4; ++i) Call("draw_vertex_texture", {Num(i % 2 * 8), Num(i / 2 * 4), Num(i % 2), Num(i / 2)});
    const auto got = Draw("draw_primitive_end", {});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].points.size(), 4u);
    // Checked after the draw has been flushed and before the surface is freed, while both the
    // binding and the surface's texture can still be compared.
    EXPECT_EQ(GR_Texture_DeviceBound(0), Surface_GetTexture(surface));
    Surface_Free(surface, false);
}

TEST_F(PrimitiveTest, ClearAlphaTakesTheTruncatedAlphaByte) {
    // 0.5 * 255 = 127.5 loses its fraction, and values outside 0 to 1 are clamped rather than
    // wrapped into a byte.
    EXPECT_EQ(Colour_AlphaToByte(0.5), 127u);
    EXPECT_EQ(Colour_AlphaToByte(2), 255u);
    EXPECT_EQ(Colour_AlphaToByte(-1), 0u);
    // Unlike the alpha byte, a merged channel rounds up at the half: 255 * 0.5 = 127.5 becomes
    // 0x80.
    EXPECT_EQ(Colour_Merge(0x0000FF, 0x00FF00, 0.5), 0x008080u);
}

}  // namespace
