// Script vertex buffers on the recording device: the checked and release writers, growth,
// freezing, submission in runs, and the bulk copies to and from byte buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "Buffer_Main.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Buffer.h"
#include "Function_VertexBuffer.h"
#include "Function_VertexFormat.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "Graphics_VertexBuffer.h"
#include "IBuffer.h"
#include "VertexBufferTables.h"
#include "VertexFormat.h"

namespace {

// One draw as the submit observer saw it. The count is in vertices, not primitives: a list of
// 20000 vertices adds up to 20000 over its records.
struct Submitted {
    int32_t prim, count;
};
// A global, because the observer is a plain function with no user pointer to carry the fixture.
// SetUp empties it, and tests that submit more than once clear it again between checks.
std::vector<Submitted> g_submitted;
// Keeps the primitive type and the vertex count and ignores the two arguments between them.
// Submitted vertices may wait in an open batch, so tests call VertexBuilder::Flush() before they
// read the records.
void Observe(int32_t prim, int32_t, const void*, int32_t count) { g_submitted.push_back({prim, count}); }

class VertexBufferTest : public ::testing::Test {
protected:
    // The order matters: the device and tables must exist before the flush, and the flush comes
    // before the observer is installed so that vertices left in the batch are not recorded as this
    // test's own.
    void SetUp() override {
        VertexTables_SetUp();
        VertexBuilder::Flush();
        g_submitted.clear();
        VertexBuilder::SetSubmitObserver(Observe);
    }
    // The observer goes first, so nothing drawn while the tables and the device are taken down
    // reaches g_submitted.
    void TearDown() override {
        VertexBuilder::SetSubmitObserver(nullptr);
        VertexTables_TearDown();
    }
    // A format of the named adds, in order.
    static Val Format(std::vector<const char*> adds) {
        // The adds are called by name without arguments, so an add that needs some, such as
        // vertex_format_add_custom, has to be called by hand. An empty list gives a format with no
        // elements, which the refusal checks use.
        Call("vertex_format_begin");
        for (const char* add : adds) Call(add);
        return Call("vertex_format_end");
    }
    // Layout used by the offsets in most tests: position is two floats at 0, colour one word at 8,
    // texcoord two floats at 12, for a stride of 20 bytes.
    static Val PosColourTex() { return Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"}); }
    // The low 32 bits of a reference are its table index. Use it on references returned by the
    // script calls, not on plain numbers.
    static int32_t Index(const Val& ref) { return int32_t(ref.v.i64 & 0xFFFFFFFF); }
    // Looks the buffer up afresh at each use, so a check sees the current record; after a delete
    // it gives null.
    static Buffer_Vertex* Vb(const Val& ref) { return VertexBuffer_Get(Index(ref)); }
    // The offset is in bytes from the start of the buffer, not within a vertex. There is no bounds
    // check, and a frozen buffer has null data, so read only written bytes of an unfrozen buffer.
    // The memcpy avoids alignment and aliasing trouble.
    static float FloatAt(const Buffer_Vertex* vb, size_t at) {
        float f;
        std::memcpy(&f, vb->data + at, 4);
        return f;
    }
    // Same rules as FloatAt. It reads the word in the host's byte order, so a colour compares
    // directly with a literal such as 0x7F112233.
    static uint32_t WordAt(const Buffer_Vertex* vb, size_t at) {
        uint32_t w;
        std::memcpy(&w, vb->data + at, 4);
        return w;
    }
    // One whole vertex of the position, colour, texcoord format.
    static void Vertex(const Val& vb, float x, float y) {
        // Written in format order, so the checked writers give no out-of-order warning. The buffer
        // must be between vertex_begin and vertex_end, with no vertex half written.
        Call("vertex_position", {vb, Num(x), Num(y)});
        Call("vertex_colour", {vb, Num(0xFFFFFF), Num(1)});
        // This last element completes the vertex, which is when vertexCount goes up.
        Call("vertex_texcoord", {vb, Num(0), Num(0)});
    }
    // A byte buffer of n bytes 0, 1, 2, ...
    static Val Bytes(int32_t n, int32_t type = BUFFER_GROW) {
        // Alignment 1 keeps the single-byte writes next to each other, with no padding to upset
        // the pattern.
        Val b = Call("buffer_create", {Num(n), Num(type), Num(1)});
        IBuffer* buffer = Buffer_Get(int32_t(b.v.i64 & 0xFFFFFFFF));
        for (int32_t i = 0; i < n; ++i) {
            // The value wraps at 256, so byte 256 is 0 again. Tests that compare contents stay
            // below that, where a byte's value equals its source offset.
            const uint8_t byte = uint8_t(i);
            // Exactly n writes, so even a wrapping buffer is filled once and none of its first
            // bytes are overwritten.
            buffer->WriteBytes(&byte, 1, 1);
        }
        return b;
    }
    // A new fixture is built for each test, so captured text does not carry over between tests.
    // Within one test it accumulates, which is why some checks search from a remembered offset.
    ConsoleCapture console;
};

TEST_F(VertexBufferTest, ElementsLandAtTheirOffsetsAndOutOfOrderWritesWarnOnce) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer");
    // The size of a buffer created without a size argument, before anything is written.
    EXPECT_EQ(Number(Call("vertex_get_buffer_size", {vb})), 32768);
    Call("vertex_begin", {vb, format});
    // Colour comes first while the position at 0 is still free. It must still land at 8, its place
    // in the format, and cause the warning.
    Call("vertex_colour", {vb, Num(0x112233), Num(0.5)});
    const std::string warning =
        "warning - vertex_colour - vertex buffer is being filled out of order, should be filled in same order as "
        "format declaration\n";
    const size_t at = console.Text().find(warning);
    ASSERT_NE(at, std::string::npos);
    // Searching from one past the start of the match skips the warning already found, so any
    // second one would show.
    EXPECT_EQ(console.Text().find("warning", at + 1), std::string::npos);  // once only
    Call("vertex_position", {vb, Num(3), Num(4)});
    Call("vertex_texcoord", {vb, Num(0.25), Num(0.75)});
    Call("vertex_end", {vb});
    const Buffer_Vertex* v = Vb(vb);
    EXPECT_EQ(Number(Call("vertex_get_number", {vb})), 1);
    // One vertex of 8 + 4 + 8 bytes; writing out of order leaves no gap and no extra bytes.
    EXPECT_EQ(v->used, 20u);
    EXPECT_EQ(FloatAt(v, 0), 3);
    EXPECT_EQ(FloatAt(v, 4), 4);
    // Alpha 0.5 gives 127.5, cut down to 0x7F in the top byte; the colour fills the lower three.
    EXPECT_EQ(WordAt(v, 8), 0x7F112233u);
    EXPECT_EQ(FloatAt(v, 12), 0.25f);
    EXPECT_EQ(FloatAt(v, 16), 0.75f);
}

TEST_F(VertexBufferTest, TheCheckedWritersReportMisuse) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer");
    // The buffer exists but vertex_begin has not been called, so the checked writer has no format
    // to write by.
    EXPECT_EQ(ReportOfCall("vertex_position", {vb, Num(1), Num(2)}),
              "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    Call("vertex_begin", {vb, format});
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* report;
    };
    // Leaves the vertex one element in. The cases below depend on this half-written state: it
    // makes the second position a repeat and vertex_end, vertex_submit and vertex_freeze
    // premature.
    Call("vertex_position", {vb, Num(1), Num(2)});
    // The cases share one buffer in turn, so a call that altered it despite its report would
    // disturb those after it or the completion below. Some reports end in two newlines and some in
    // none, and the comparison is exact.
    for (const Case& c : {Case{"vertex_position", {vb, Num(1), Num(2)},
                               "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"},
                          Case{"vertex_normal", {vb, Num(0), Num(0), Num(1)},
                               "VERTEX BUILDER: Vertex format does not contain selected type.\n\n"},
                          Case{"vertex_position", {vb, Num(1)}, "VERTEX BUILDER: Illegal argument count"},
                          Case{"vertex_float1", {Num(99), Num(1)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
                          Case{"vertex_end", {vb}, "Must finish writing vertex before end."},
                          Case{"vertex_begin", {vb, Num(12345)}, "Illegal vertex format specified"},
                          Case{"vertex_submit", {vb, Num(4), Num(-1)},
                               "vertex_submit: Must finish with vertex_end() before submitting."},
                          Case{"vertex_freeze", {vb}, "vertex_freeze: must end the vertex builder first"},
                          Case{"vertex_delete_buffer", {Num(77)}, "vertex_delete_buffer: Invalid vertex buffer specified"},
                          Case{"vertex_create_buffer", {Num(1)}, "vertex_create_buffer: Illegal argument count"}})
        EXPECT_EQ(ReportOfCall(c.name, c.args), c.report) << c.name;
    // A refused call changed nothing: the vertex goes on where it was.
    Call("vertex_colour", {vb, Num(0), Num(1)});
    // The third element completes the vertex begun before the refusals, so vertex_end is now
    // silent; ReportOfCall gives an empty string when nothing is reported.
    Call("vertex_texcoord", {vb, Num(0), Num(0)});
    EXPECT_EQ(ReportOfCall("vertex_end", {vb}), "");
    EXPECT_EQ(Vb(vb)->vertexCount, 1);
}

TEST_F(VertexBufferTest, RepeatedElementsFillInOrderAndColourWordsClampAlpha) {
    // Two elements of the same kind: the texcoords sit at 12 and 20, and the stride is 28.
    const Val format = Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord",
                               "vertex_format_add_texcoord"});
    const Val vb = Call("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    Call("vertex_position", {vb, Num(0), Num(0)});
    Call("vertex_colour", {vb, Num(0), Num(1)});
    Call("vertex_texcoord", {vb, Num(1), Num(2)});
    // The first texcoord is taken, so the same call now fills the one at 20.
    Call("vertex_texcoord", {vb, Num(3), Num(4)});
    EXPECT_EQ(Vb(vb)->vertexCount, 1);
    EXPECT_EQ(FloatAt(Vb(vb), 12), 1);
    EXPECT_EQ(FloatAt(Vb(vb), 20), 3);
    struct Case {
        double alpha;
        uint32_t top;
    };
    // The 0xAB in the top byte of the input must vanish: the alpha argument alone decides that
    // byte. Alpha 2 is held to 0xFF and -1 to 0, while 0.5 is cut down to 0x7F, not rounded up to
    // 0x80.
    for (Case c : {Case{1, 0xFF}, {0.5, 0x7F}, {2, 0xFF}, {-1, 0}, {0, 0}})
        EXPECT_EQ(Vertex_ColourWord(0xAB123456, c.alpha), c.top << 24 | 0x123456) << c.alpha;
}

// Each element goes to the first element of the format that fits it and is still free, whatever
// order the vertex is written in, and the order a vertex was written in does not carry over to
// the next one.
TEST_F(VertexBufferTest, EachVertexFillsTheFirstFreeFittingElementInAnyOrder) {
    // float2 at 0, colour at 8, float2 at 12, float1 at 20: stride 24.
    Call("vertex_format_begin");
    // Built by hand because Format cannot pass arguments to an add.
    Call("vertex_format_add_custom", {Num(2), Num(5)});
    Call("vertex_format_add_colour");
    Call("vertex_format_add_custom", {Num(2), Num(5)});
    Call("vertex_format_add_custom", {Num(1), Num(5)});
    const Val format = Call("vertex_format_end");
    const Val vb = Call("vertex_create_buffer_ext", {Num(16)});  // grows while written
    Call("vertex_begin", {vb, format});
    // First and Second make the same vertex_float2 call; only their turn within the vertex tells
    // them apart. Colour and Last have one fitting element each.
    enum Write { First, Colour, Second, Last };
    struct Case {
        std::vector<Write> order;
        // The check expects a warning from colour alone. {Last, First, Colour, Second} writes the
        // float1 ahead of everything and {First, Second, Colour, Last} fills offset 12 before 8,
        // yet neither should warn, as the float2 at 0 is filled by the time colour comes.
        bool warns;  // the colour written before an earlier element
    };
    // The plain order returns after odd ones, at indices 4 and 6, to show that an unusual vertex
    // leaves nothing behind for the next. The two warning cases share one buffer, so the warning
    // must be able to come again for a later vertex.
    const Case cases[] = {{{First, Colour, Second, Last}, false}, {{Colour, First, Second, Last}, true},
                          {{First, Second, Colour, Last}, false}, {{Last, First, Colour, Second}, false},
                          {{First, Colour, Second, Last}, false}, {{Last, Colour, First, Second}, true},
                          {{First, Colour, Second, Last}, false}};
    // The two float2 writes carry their order (the first written lands at 0), so each vertex's
    // bytes say where every write went.
    for (size_t n = 0; n < std::size(cases); ++n) {
        // Gives each vertex its own values. For n = 2 the float2 writes are 200, 201 and then 210,
        // 211, and the float1 is 209, so a value in the wrong place or vertex shows.
        const double base = 100.0 * double(n);
        size_t pairs = 0;
        // Remembers how much text there was, so the search below sees only this vertex's warnings.
        const size_t before = console.Text().size();
        for (Write w : cases[n].order) {
            if (w == Colour) Call("vertex_colour", {vb, Num(double(n)), Num(1)});
            if (w == Last) Call("vertex_float1", {vb, Num(base + 9)});
            if (w == First || w == Second) {
                Call("vertex_float2", {vb, Num(base + double(pairs) * 10), Num(base + double(pairs) * 10 + 1)});
                // Counts the float2 writes made so far in this vertex, so the second one carries
                // base + 10.
                ++pairs;
            }
        }
        const Buffer_Vertex* v = Vb(vb);
        // An assert, because the reads below need this vertex to be complete.
        ASSERT_EQ(v->vertexCount, int32_t(n + 1));
        // Start of vertex n at a stride of 24; the offsets added below are those of the format.
        const size_t at = n * 24;
        EXPECT_EQ(FloatAt(v, at), base) << n;
        EXPECT_EQ(FloatAt(v, at + 4), base + 1) << n;
        EXPECT_EQ(WordAt(v, at + 8), 0xFF000000u | uint32_t(n)) << n;
        EXPECT_EQ(FloatAt(v, at + 12), base + 10) << n;
        EXPECT_EQ(FloatAt(v, at + 16), base + 11) << n;
        EXPECT_EQ(FloatAt(v, at + 20), base + 9) << n;
        // Both sides are truth values, so a missing warning fails as surely as an unexpected one.
        EXPECT_EQ(console.Text().find("out of order", before) != std::string::npos, cases[n].warns) << n;
    }
    // A third float2 finds both taken and changes nothing; the vertex goes on.
    Call("vertex_float2", {vb, Num(1), Num(2)});
    Call("vertex_colour", {vb, Num(0), Num(1)});
    // Fills the float2 at 12, leaving only the float1 at 20 free for this eighth vertex.
    Call("vertex_float2", {vb, Num(3), Num(4)});
    EXPECT_EQ(ReportOfCall("vertex_float2", {vb, Num(5), Num(6)}),
              "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    // The refused write took nothing, so the one free element still completes the vertex.
    EXPECT_EQ(ReportOfCall("vertex_float1", {vb, Num(7)}), "");
    EXPECT_EQ(Vb(vb)->vertexCount, int32_t(std::size(cases) + 1));
    // 24 × 7 + 12 = 180, the second float2 of the eighth vertex: it holds 3 from the accepted
    // write, not 5 from the refused one.
    EXPECT_EQ(FloatAt(Vb(vb), 24 * std::size(cases) + 12), 3);
    EXPECT_EQ(Vb(vb)->used, uint32_t(24 * (std::size(cases) + 1)));
}

TEST_F(VertexBufferTest, DataGrowsByHalfPlusAVertexWhenAVertexNoLongerFits) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer_ext", {Num(10)});
    // A request for 10 bytes gives 256, so the growth below starts from 256.
    EXPECT_EQ(Number(Call("vertex_get_buffer_size", {vb})), 256);
    Call("vertex_begin", {vb, format});
    std::vector<uint32_t> sizes;
    for (int i = 1; i <= 21; ++i) {
        Vertex(vb, float(i), 0);
        // Taken after each whole vertex, so sizes[i - 1] is the capacity once i vertices are in.
        sizes.push_back(Vb(vb)->capacity);
    }
    // 12 × 20 = 240 bytes fit in 256; a 13th vertex would end at 260.
    EXPECT_EQ(sizes[11], 256u);  // 12 vertices fit
    // 256 + 128 + 20 = 404: the old size, half of it and one stride.
    EXPECT_EQ(sizes[12], 404u);  // the 13th grows it
    EXPECT_EQ(sizes[19], 404u);
    // 20 vertices take 400 of the 404 bytes, and the 21st would end at 420, so 404 + 202 + 20 =
    // 626.
    EXPECT_EQ(sizes[20], 626u);  // the 21st again
    // Offset 400 is the start of the 21st vertex, whose x is 21. Together with the check of the
    // first vertex it shows that growth kept the old bytes and wrote the new ones in place.
    EXPECT_EQ(FloatAt(Vb(vb), 20 * 20), 21);  // earlier vertices kept
    EXPECT_EQ(FloatAt(Vb(vb), 0), 1);
}

TEST_F(VertexBufferTest, LargeSubmissionsGoToTheBatchInRunsOfWholePrimitives) {
    // 16384 is not a multiple of 3, so a triangle list stops at 16383 to keep each triangle in one
    // run; a line list can use all 16384.
    EXPECT_EQ(Vertex_RunLength(20, PRIM_TRIANGLELIST), 16383);
    EXPECT_EQ(Vertex_RunLength(20, PRIM_LINELIST), 16384);
    // With a large stride the byte limit is the tighter one: 0x90000 / 100 = 5898, already a
    // multiple of 3.
    EXPECT_EQ(Vertex_RunLength(100, PRIM_TRIANGLELIST), 0x90000 / 100 - (0x90000 / 100) % 3);
    // Neighbouring triangles of a strip share vertices, so it cannot be cut like a list. Zero
    // means there is no usable run length.
    EXPECT_EQ(Vertex_RunLength(20, PRIM_TRIANGLESTRIP), 0);
    // A stride of zero must give 0 and not reach a division.
    EXPECT_EQ(Vertex_RunLength(0, PRIM_POINTLIST), 0);

    const Val format = PosColourTex();
    // 400000 bytes, which is 20000 vertices at a stride of 20 and so more than one run holds.
    const Val bytes = Bytes(20 * 20000);
    const Val vb = Call("vertex_create_buffer_from_buffer", {bytes, format});
    ASSERT_EQ(Number(Call("vertex_get_number", {vb})), 20000);
    Call("vertex_submit", {vb, Num(PRIM_TRIANGLELIST), Num(-1)});
    VertexBuilder::Flush();
    // The runs (16383 + 3617) may join again in the open batch: every vertex arrives, in order.
    int32_t total = 0;
    for (const Submitted& s : g_submitted) {
        EXPECT_EQ(s.prim, PRIM_TRIANGLELIST);
        total += s.count;
    }
    // The sum is checked, not the number of records, because that number depends on how the batch
    // joins the runs.
    EXPECT_EQ(total, 20000);

    g_submitted.clear();
    Call("vertex_submit", {vb, Num(PRIM_TRIANGLESTRIP), Num(-1)});
    VertexBuilder::Flush();
    // An oversized strip is dropped whole, with a console message and no draw of a part.
    EXPECT_TRUE(g_submitted.empty());
    EXPECT_NE(console.Text().find("vertex_submit()::size exceeds maximum allowable size\n"), std::string::npos);
}

TEST_F(VertexBufferTest, SmallSubmissionsNeedPositionAndColourAndAnExistingTexture) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    for (int i = 0; i < 3; ++i) Vertex(vb, float(i), 0);
    Call("vertex_end", {vb});
    // The -1 stands for no texture, so the existence check exercised below does not refuse it.
    Call("vertex_submit", {vb, Num(PRIM_TRIANGLELIST), Num(-1)});
    VertexBuilder::Flush();
    ASSERT_EQ(g_submitted.size(), 1u);
    EXPECT_EQ(g_submitted[0].count, 3);
    EXPECT_EQ(ReportOfCall("vertex_submit", {vb, Num(PRIM_TRIANGLELIST), Num(4242)}),
              "vertex_submit: trying to use a texture that does not exist");
    // A surface's texture exists: the submit draws with the surface's object.
    const int32_t surface = Surface_Create(8, 4, -1, kSurfaceFormatRGBA8);
    // An assert, since the surface's texture id is needed next.
    ASSERT_GE(surface, 0);
    g_submitted.clear();
    EXPECT_EQ(ReportOfCall("vertex_submit", {vb, Num(PRIM_TRIANGLELIST), Num(Surface_GetTextureId(surface))}), "");
    VertexBuilder::Flush();
    EXPECT_EQ(g_submitted.size(), 1u);
    // Read after the flush, once the batch has been drawn, and before the surface is freed.
    EXPECT_EQ(GR_Texture_DeviceBound(0), Surface_GetTexture(surface));
    Surface_Free(surface, false);
    EXPECT_EQ(ReportOfCall("vertex_submit", {vb, Num(7), Num(-1)}), "vertex_submit: Primitive type error.");

    // Has no colour, so even a complete vertex and a valid primitive type cannot make the submit
    // acceptable.
    const Val texOnly = Format({"vertex_format_add_position", "vertex_format_add_texcoord"});
    const Val bare = Call("vertex_create_buffer");
    Call("vertex_begin", {bare, texOnly});
    Call("vertex_position", {bare, Num(0), Num(0)});
    Call("vertex_texcoord", {bare, Num(0), Num(0)});
    Call("vertex_end", {bare});
    EXPECT_EQ(ReportOfCall("vertex_submit", {bare, Num(PRIM_POINTLIST), Num(-1)}),
              "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need "
              "position and colour)");
}

TEST_F(VertexBufferTest, FrozenBuffersKeepTheirSizeAndRefuseWritesAndFans) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    for (int i = 0; i < 3; ++i) Vertex(vb, float(i), 0);
    Call("vertex_end", {vb});
    EXPECT_EQ(Number(Call("vertex_freeze", {vb})), 0);
    EXPECT_TRUE(Vb(vb)->frozen);
    // Freezing gives up the byte data, so FloatAt and WordAt must not be used on this buffer from
    // here on.
    EXPECT_EQ(Vb(vb)->data, nullptr);
    // Size and vertex count must therefore come from the record and still answer after the data
    // has gone.
    EXPECT_EQ(Number(Call("vertex_get_buffer_size", {vb})), 32768);
    EXPECT_EQ(Number(Call("vertex_get_number", {vb})), 3);
    // The refusal does no lasting harm: the same frozen buffer still draws as a triangle list
    // below.
    EXPECT_EQ(ReportOfCall("vertex_submit", {vb, Num(PRIM_TRIANGLEFAN), Num(-1)}), "vertex_submit: Primitive type error.");
    EXPECT_EQ(ReportOfCall("vertex_freeze", {vb}), "vertex_freeze: Illegal vertex buffer specified.");
    EXPECT_EQ(ReportOfCall("vertex_begin", {vb, format}), "Illegal vertex buffer specified");
    EXPECT_EQ(ReportOfCall("vertex_submit", {vb, Num(PRIM_TRIANGLELIST), Num(-1)}), "");
    EXPECT_EQ(ReportOfCall("vertex_delete_buffer", {vb}), "");
    // The delete works on a frozen buffer too and clears its table slot, so the old reference is
    // out of range for later calls.
    EXPECT_EQ(Vb(vb), nullptr);
    EXPECT_EQ(ReportOfCall("vertex_get_buffer_size", {vb}), "Vertex Buffer index is out of range");
}

TEST_F(VertexBufferTest, ReleaseFormsAppendWithoutChecksAndIgnoreWhatTheyCannotUse) {
    const Val format = PosColourTex();
    const Val vb = Call("vertex_create_buffer");
    // The switch takes no buffer, so it is not tied to this one. SetUp and TearDown do not call it
    // directly, so the test turns it back on itself.
    Buffer_Vertex_SetValidation(false);
    Call("vertex_begin", {vb, format});
    Call("vertex_colour", {vb, Num(0xFF), Num(1)});  // out of order: appended where it falls
    Call("vertex_position", {vb, Num(5), Num(6)});
    EXPECT_EQ(ReportOfCall("vertex_end", {vb}), "");  // no whole-vertex check without the mask
    // 4 bytes of colour plus 8 of position. With no placement by the format, the colour is at 0
    // and the position at 4, where the checked writers would give 8 and 0.
    EXPECT_EQ(Vb(vb)->used, 12u);
    EXPECT_EQ(WordAt(Vb(vb), 0), 0xFF0000FFu);
    EXPECT_EQ(FloatAt(Vb(vb), 4), 5);
    for (const Val& target : {Num(99), vb}) {  // missing, then ended (not being written)
        EXPECT_EQ(ReportOfCall("vertex_position", {target, Num(1), Num(1)}), "");
        EXPECT_EQ(ReportOfCall("vertex_float4", {target, Num(1)}), "");  // too few arguments: ignored
    }
    EXPECT_EQ(Vb(vb)->used, 12u);
    EXPECT_EQ(ReportOfCall("vertex_submit", {Num(99), Num(4), Num(-1)}), "Vertex Submit being passed an invalid buffer index");
    // Starts the buffer over: the 12 bytes of the unfinished vertex are dropped and the next write
    // lands at 0.
    Call("vertex_begin", {vb, format});
    // These direct calls take the table index, not the script reference.
    Vertex_Position(Index(vb), 1, 2);
    Vertex_Colour(Index(vb), 0x0000FF, 0.5);
    Vertex_Texcoord(Index(vb), 0, 1);
    Vertex_Position(12345, 1, 2);  // outside the table: nothing
    EXPECT_EQ(Vb(vb)->vertexCount, 1);
    EXPECT_EQ(WordAt(Vb(vb), 8), 0x7F0000FFu);
    // The format deleted under a buffer being written: release writes go on with the stride taken
    // at the start, checked ones report it.
    Call("vertex_format_delete", {format});
    // The second vertex's position at offset 20, with its format already deleted.
    Vertex_Position(Index(vb), 7, 8);
    EXPECT_EQ(FloatAt(Vb(vb), 20), 7);
    // Turned on in the middle of that vertex, so the next call goes through the checked path,
    // which needs the format.
    Buffer_Vertex_SetValidation(true);
    EXPECT_EQ(ReportOfCall("vertex_colour", {vb, Num(0), Num(1)}), "VERTEX BUILDER: vertex format invalid\n\n");
    EXPECT_EQ(ReportOfCall("vertex_position", {Num(99), Num(1), Num(1)}), "VERTEX BUILDER: Illegal vertex buffer specified.");
}

TEST_F(VertexBufferTest, FillsFromByteBuffersCountWholeVerticesAndWrap) {
    const Val twenty = PosColourTex();  // 20 bytes
    const Val twentyFour = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_colour",
                                   "vertex_format_add_colour"});  // 24 bytes
    const Val hundred = Bytes(100);
    const Val five = Call("vertex_create_buffer_from_buffer", {hundred, twenty});
    EXPECT_EQ(Number(Call("vertex_get_number", {five})), 5);
    EXPECT_EQ(Number(Call("vertex_get_buffer_size", {five})), 100);
    const Val four = Call("vertex_create_buffer_from_buffer", {hundred, twentyFour});
    EXPECT_EQ(Number(Call("vertex_get_number", {four})), 4);
    // 100 / 24 gives 4 whole vertices, 96 bytes. The other 4 bytes are kept and counted in used,
    // so used need not be a multiple of the stride.
    EXPECT_EQ(Vb(four)->used, 100u);

    const Val wrap = Bytes(80, BUFFER_WRAP);
    // Three vertices need 60 bytes from offset 40 of an 80-byte buffer: source bytes 40 to 79,
    // then 0 to 19 after the wrap.
    const Val wrapped = Call("vertex_create_buffer_from_buffer_ext", {wrap, twenty, Num(40), Num(3)});
    // An assert, because the checks below go through this pointer.
    ASSERT_NE(Vb(wrapped), nullptr);
    EXPECT_EQ(Vb(wrapped)->capacity, 60u);
    EXPECT_EQ(Vb(wrapped)->data[0], 40);
    EXPECT_EQ(Vb(wrapped)->data[39], 79);
    EXPECT_EQ(Vb(wrapped)->data[40], 0);
    EXPECT_EQ(Vb(wrapped)->data[59], 19);

    // Refusals: messages, and no buffer left behind.
    const Val empty = Format({});
    EXPECT_EQ(ReportOfCall("vertex_create_buffer_from_buffer", {hundred, empty}),
              "vertex_create_buffer_from_buffer: could not create vertex buffer");
    EXPECT_EQ(ReportOfCall("vertex_create_buffer_from_buffer_ext", {hundred, twenty, Num(4), Num(-1)}),
              "vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    EXPECT_EQ(ReportOfCall("vertex_create_buffer_from_buffer", {Num(55), twenty}),
              "vertex_create_buffer_from_buffer: specified buffer doesn't exists");
    EXPECT_EQ(ReportOfCall("vertex_create_buffer_from_buffer", {hundred, Num(3)}),
              "vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
    EXPECT_EQ(ReportOfCall("vertex_create_buffer_from_buffer", {hundred}),
              "vertex_create_buffer_from_buffer: Illegal argument count");
    // The slot after the last good buffer is still empty, so the refusals above did not leave one
    // there.
    EXPECT_EQ(VertexBuffer_Get(Index(wrapped) + 1), nullptr);
}

TEST_F(VertexBufferTest, UpdatesAlignToComponentsAndExtendTheBuffer) {
    const Val small = Format({"vertex_format_add_position", "vertex_format_add_colour"});  // 12 bytes
    const Val bytes = Bytes(60);
    // The count of 3 limits the fill to 36 of the 60 source bytes.
    const Val vb = Call("vertex_create_buffer_from_buffer_ext", {bytes, small, Num(0), Num(3)});
    ASSERT_EQ(Number(Call("vertex_get_number", {vb})), 3);
    const Val twelve = Bytes(12);
    // A vertex here has elements starting at 0 and 8, and byte 6 falls inside the position.
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_buffer", {vb, Num(6), twelve}),
              "vertex_update_buffer_from_buffer: destination offset must be aligned to a vertex element");
    // Starting at 8 is fine, but 6 bytes end at 14, which is byte 2 of the next vertex and inside
    // its position.
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_buffer", {vb, Num(8), twelve, Num(0), Num(6)}),
              "vertex_update_buffer_from_buffer: destination size must be aligned to a vertex element");
    // 12 bytes from 8 end at 20, where the second vertex's colour starts. A copy may thus begin
    // and end in mid vertex as long as both ends meet an element's start.
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_buffer", {vb, Num(8), twelve}), "");
    EXPECT_EQ(Vb(vb)->data[8], 0);
    EXPECT_EQ(Vb(vb)->data[19], 11);
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_buffer", {vb, Num(-4), twelve}),
              "vertex_update_buffer_from_buffer: destination offset must be a positive number");
    // Past the end: the buffer takes the new vertices; a source offset past the end copies nothing.
    const Val forty = Bytes(48);
    // 36 + 48 = 84 bytes, or 7 vertices of 12; the write starts exactly at the old end and extends
    // the buffer.
    Call("vertex_update_buffer_from_buffer", {vb, Num(36), forty});
    EXPECT_EQ(Number(Call("vertex_get_number", {vb})), 7);
    EXPECT_EQ(Vb(vb)->used, 84u);
    // Offset 500 is beyond the 48 source bytes, so used must stay as it was.
    Call("vertex_update_buffer_from_buffer", {vb, Num(0), forty, Num(500)});
    EXPECT_EQ(Vb(vb)->used, 84u);
}

TEST_F(VertexBufferTest, VertexCopiesNeedTheSameElements) {
    const Val a = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const Val sameElements = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    // The same two elements and the same 12-byte stride as the others, so a test of stride alone
    // would let it through. Order counts as well.
    const Val swapped = Format({"vertex_format_add_colour", "vertex_format_add_position"});
    const Val bytes = Bytes(36);
    const Val source = Call("vertex_create_buffer_from_buffer", {bytes, a});
    const Val like = Call("vertex_create_buffer_from_buffer_ext", {bytes, sameElements, Num(0), Num(1)});
    const Val other = Call("vertex_create_buffer_from_buffer_ext", {bytes, swapped, Num(0), Num(1)});
    // Vertices 1 and 2 of the source go to the target from vertex 1 on, taking it from 1 vertex to
    // 3. Byte 12 then holds 12, the start of source vertex 1.
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_vertex", {like, Num(1), source, Num(1), Num(2)}), "");
    EXPECT_EQ(Number(Call("vertex_get_number", {like})), 3);
    EXPECT_EQ(Vb(like)->data[12], 12);
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_vertex", {other, Num(0), source}),
              "vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex format");
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_vertex", {source, Num(0), source}),
              "vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
    // A source vertex past the end copies nothing.
    Call("vertex_update_buffer_from_vertex", {like, Num(0), source, Num(9)});
    EXPECT_EQ(Number(Call("vertex_get_number", {like})), 3);
}

// Release writes of an element shorter than the format's leave fewer bytes than vertices × stride:
// a copy between vertex buffers takes only the bytes the source holds.
TEST_F(VertexBufferTest, VertexCopiesTakeOnlyTheBytesTheSourceHolds) {
    // The stride is 12 + 4 + 8 = 24 bytes.
    const Val wide = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    const Val source = Call("vertex_create_buffer");
    Buffer_Vertex_SetValidation(false);
    Call("vertex_begin", {source, wide});
    for (int i = 0; i < 100; ++i) {
        // A two-float position, so each vertex takes 8 + 4 + 8 = 20 bytes. The release writers
        // append without padding to the stride.
        Vertex_Position(Index(source), i, i);  // 8 of the element's 12 bytes
        Vertex_Colour(Index(source), 0xFFFFFF, 1);
        Vertex_Texcoord(Index(source), 0, 1);
    }
    Call("vertex_end", {source});
    Buffer_Vertex_SetValidation(true);
    ASSERT_EQ(Vb(source)->vertexCount, 100);
    // 100 vertices would be 2400 bytes by the stride, but only 2000 were written. A copy sized
    // from the vertex count would read 400 bytes past them.
    ASSERT_EQ(Vb(source)->used, 2000u);
    const Val target = Call("vertex_create_buffer");
    EXPECT_EQ(ReportOfCall("vertex_update_buffer_from_vertex", {target, Num(0), source}), "");
    EXPECT_EQ(Vb(target)->used, 2000u);
    EXPECT_EQ(std::memcmp(Vb(target)->data, Vb(source)->data, 2000), 0);
}

TEST_F(VertexBufferTest, ByteBuffersFromVertexBuffersHoldWholeVertices) {
    const Val format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const Val bytes = Bytes(40);
    // 40 / 12 = 3 with 4 bytes over, which must not appear in the byte buffers made below.
    const Val vb = Call("vertex_create_buffer_from_buffer", {bytes, format});  // 3 vertices, 4 bytes over
    const Val whole = Call("buffer_create_from_vertex_buffer", {vb, Num(BUFFER_FIXED), Num(1)});
    IBuffer* out = Buffer_Get(int32_t(whole.v.i64 & 0xFFFFFFFF));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_size, 36);
    EXPECT_EQ(out->m_data[35], 35);
    // Asks for 5 vertices from vertex 2 of 3, so just one is left to copy, starting at source byte
    // 24.
    const Val part = Call("buffer_create_from_vertex_buffer_ext", {vb, Num(BUFFER_GROW), Num(1), Num(2), Num(5)});
    IBuffer* tail = Buffer_Get(int32_t(part.v.i64 & 0xFFFFFFFF));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->m_size, 12);  // shortened to the one vertex left
    EXPECT_EQ(tail->m_data[0], 24);
    const Val target = Bytes(4);
    // Vertex 1, one vertex, to byte offset 2 of the target. Its first byte, 12, is therefore found
    // at index 2.
    Call("buffer_copy_from_vertex_buffer", {vb, Num(1), Num(1), target, Num(2)});
    EXPECT_EQ(Buffer_Get(int32_t(target.v.i64 & 0xFFFFFFFF))->m_data[2], 12);
    // Vertex 3 is one past the last. Too large a count is shortened, but a start out of range is
    // an error.
    EXPECT_EQ(ReportOfCall("buffer_copy_from_vertex_buffer", {vb, Num(3), Num(1), target, Num(0)}),
              "buffer_copy_from_vertex_buffer: Specified start vertex out of range.");
    EXPECT_EQ(ReportOfCall("buffer_create_from_vertex_buffer", {vb, Num(BUFFER_GROW), Num(0)}),
              "buffer_create_from_vertex_buffer: Illegal alignment size");
}

TEST_F(VertexBufferTest, AnyArgumentsAreRefusedOrIgnoredWithoutHarm) {
    const Val format = PosColourTex();
    const Val empty = Format({});
    const Val vb = Call("vertex_create_buffer");
    const Val frozen = Call("vertex_create_buffer_from_buffer", {Bytes(40), format});
    Call("vertex_freeze", {frozen});
    const Val bytes = Bytes(16);
    // Mixes a negative and a huge number, a string, an undefined value, and references to buffers
    // and formats that are of the wrong kind for many of the calls.
    const std::vector<Val> odd = {Num(-1), Num(1e12), Str("x"), Undef(), vb, frozen, format, empty, bytes, Num(0)};
    const char* names[] = {"vertex_create_buffer_ext", "vertex_delete_buffer", "vertex_begin", "vertex_end",
                           "vertex_position", "vertex_position_3d", "vertex_colour", "vertex_argb", "vertex_texcoord",
                           "vertex_normal", "vertex_float1", "vertex_float4", "vertex_ubyte4", "vertex_submit",
                           "vertex_freeze", "vertex_get_number", "vertex_get_buffer_size",
                           "vertex_create_buffer_from_buffer", "vertex_create_buffer_from_buffer_ext",
                           "vertex_update_buffer_from_buffer", "vertex_update_buffer_from_vertex",
                           "buffer_create_from_vertex_buffer", "buffer_create_from_vertex_buffer_ext",
                           "buffer_copy_from_vertex_buffer"};
    // Both write paths run the same calls. vertex_delete_buffer is near the front of the list, so
    // later names also meet references whose first buffers are gone.
    for (bool checked : {true, false}) {
        Buffer_Vertex_SetValidation(checked);
        for (const char* name : names)
            for (size_t count = 0; count <= 5; ++count)
                for (size_t shift = 0; shift < odd.size(); ++shift) {
                    std::vector<Val> args;
                    // Stepping by 3 through 10 values does not repeat within 5 arguments, and the
                    // shift puts each value in each position. Shift 0 with five arguments picks
                    // entries 0, 3, 6, 9 and 2.
                    for (size_t i = 0; i < count; ++i) args.push_back(odd[(shift + i * 3) % odd.size()]);
                    ReportOfCall(name, args);  // a report or nothing; never a crash
                }
    }
    // Restored for the tests that follow, which expect the checked writers.
    Buffer_Vertex_SetValidation(true);
    // Draws whatever the calls left in the batch while the device and tables are still there,
    // before TearDown removes them.
    VertexBuilder::Flush();
}

}  // namespace
