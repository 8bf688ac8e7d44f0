// The vertex format built-ins: registered under their twelve names and get_info, a format built,
// described and deleted through them, and the misuse messages under the names scripts call.
#include "BuiltinCalls.h"
#include "Code_Object.h"
#include "Function_VertexFormat.h"
#include "VertexFormat.h"

namespace {

// Drives the vertex format built-ins by the names scripts use, on top of the base fixture's
// set-up. The format being built is state held between calls, so order matters: begin opens it,
// each add appends one element, and end closes it and returns the reference that get_info and
// delete take. One test follows that path to deletion, the other breaks the order or the arguments
// and compares the reported text. TearDown frees the formats before the base fixture is taken
// down.
class VertexFormatBuiltins : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        Function_RegisterVertexFormats();
    }
    void TearDown() override {
        VertexFormat_FreeAll();
        BuiltinTest::TearDown();
    }
    // A missing member fails the test but returns -1, so the remaining checks still run. EXPECT is
    // needed here because gtest's ASSERT macros only work in functions that return void.
    static double Member(QBObjectBase* object, const char* name) {
        RValue* cell = QBObjectBase_FindMemberByName(object, name);
        EXPECT_NE(cell, nullptr) << name;
        return cell ? RValue_ToReal(cell) : -1;
    }
};

TEST_F(VertexFormatBuiltins, AFormatIsBuiltDescribedAndDeletedThroughTheBuiltins) {
    // The result of begin is no handle; the usable reference comes from end.
    EXPECT_EQ(Number(Call("vertex_format_begin")), -1);
    Call("vertex_format_add_position");
    Call("vertex_format_add_color");
    Call("vertex_format_add_texcoord");
    Call("vertex_format_add_custom", {Num(VET_FLOAT4), Num(VU_BLENDWEIGHT)});  // stored as a texture coordinate
    Val format = Call("vertex_format_end");
    ASSERT_EQ(RValue_Kind(&format.v), KIND_REF);
    EXPECT_EQ(Ref_Type(format.v.i64), uint32_t(REF_VERTEX_FORMAT));

    Val info = Call("vertex_format_get_info", {format});
    ASSERT_EQ(RValue_Kind(&info.v), KIND_OBJECT);
    // The stride is the sum of the four element sizes: 8 + 4 + 8 + 16 = 36.
    EXPECT_EQ(Member(info.v.obj, "stride"), 36);
    EXPECT_EQ(Member(info.v.obj, "num_elements"), 4);
    RValue* elements = QBObjectBase_FindMemberByName(info.v.obj, "elements");
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(RValue_Kind(elements), KIND_ARRAY);
    ASSERT_EQ(elements->arr->length, 4);
    struct Expected {
        double usage, type, size, offset;
    } expected[] = {{VU_POSITION, VET_FLOAT2, 8, 0}, {VU_COLOR, VET_COLOUR, 4, 8}, {VU_TEXCOORD, VET_FLOAT2, 8, 12},
                    {VU_TEXCOORD, VET_FLOAT4, 16, 20}};
    // Elements keep the order they were added in, and each offset is the sum of the sizes before
    // it: 0, 8, 8 + 4 = 12, 12 + 8 = 20.
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        RValue* element = &elements->arr->items[i];
        ASSERT_EQ(RValue_Kind(element), KIND_OBJECT);
        EXPECT_EQ(Member(element->obj, "usage"), expected[i].usage);
        EXPECT_EQ(Member(element->obj, "type"), expected[i].type);
        EXPECT_EQ(Member(element->obj, "size"), expected[i].size);
        EXPECT_EQ(Member(element->obj, "offset"), expected[i].offset);
    }
    // The plain id reads as well as the reference.
    Val byNumber = Call("vertex_format_get_info", {Num(double(uint32_t(format.v.i64)))});
    // The cast kept only the low 32 bits of the reference, passed as an ordinary number.
    EXPECT_EQ(RValue_Kind(&byNumber.v), KIND_OBJECT);

    Call("vertex_format_delete", {format});
    EXPECT_EQ(VertexFormat_Count(), 0);
    // The variable still holds the old reference, which now finds no format and gives undefined.
    Val gone = Call("vertex_format_get_info", {format});
    EXPECT_EQ(RValue_Kind(&gone.v), KIND_UNDEFINED);
}

TEST_F(VertexFormatBuiltins, MisuseIsReportedUnderTheNameScriptsCall) {
    struct Case {
        const char* builtin;
        const char* message;
    } cases[] = {
        {"vertex_format_add_position", "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_add_position_3d", "vertex_format_add_position_3d(): haven't started a new format."},
        {"vertex_format_add_colour", "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_color", "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_normal", "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_add_textcoord", "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_add_texcoord", "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_end", "vertex_format_end(): Can't end format, you haven't started one yet."},
    };
    // These run before any begin, since every expected message depends on no format being open.
    // Both spellings share one message: the color name reports as colour, and texcoord as
    // textcoord.
    for (const Case& c : cases) EXPECT_EQ(ReportOfCall(c.builtin), c.message) << c.builtin;
    // No format is open here either, yet the bad types are what gets reported.
    EXPECT_EQ(ReportOfCall("vertex_format_add_custom", {Num(9), Num(1)}), "vertex_format_add_custom(): illegal types");
    EXPECT_EQ(ReportOfCall("vertex_format_begin", {Num(1)}), "vertex_format_begin(): Illegal argument count");
    Call("vertex_format_begin");
    // The begin just above left a format open, so this second one is refused.
    EXPECT_EQ(ReportOfCall("vertex_format_begin"),
              "vertex_format_begin(): Can't start a new format, still creating another one.");
    EXPECT_EQ(ReportOfCall("vertex_format_delete", {Num(12345)}), "");  // an unknown id does nothing
}

}  // namespace
