/*
 * Builds vertex formats through the global begin, add and end calls and checks the layout that
 * comes out: offsets, stride, usage bits and the input elements for the device. Adds go to the one
 * format being built, and the end call turns it into a format that can be looked up by id. That
 * open format and the table of finished ones outlive a test, so the fixture clears both after
 * each. Other cases cover refused calls with their exact messages, ids across deletes, comparison
 * of formats, and the type and usage tables.
 */
#include "VertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One named add as data. The name is the prefix of the messages a refused add gives, as in
// "vertex_format_add_position(): Too many elements".
struct Add {
    const char* name;
    int32_t type, usage;
};
constexpr Add kPosition{"vertex_format_add_position", VET_FLOAT2, VU_POSITION};
constexpr Add kPosition3d{"vertex_format_add_position_3d", VET_FLOAT3, VU_POSITION};
constexpr Add kColour{"vertex_format_add_colour", VET_COLOUR, VU_COLOR};
constexpr Add kNormal{"vertex_format_add_normal", VET_FLOAT3, VU_NORMAL};
constexpr Add kTexcoord{"vertex_format_add_textcoord", VET_FLOAT2, VU_TEXCOORD};

struct VertexFormatTest : ::testing::Test {
    std::string error;
    void TearDown() override {
        // A format left open would make the next test's VertexFormat_Begin refuse to start, so it
        // is ended before the finished ones are freed.
        if (VertexFormat_Building()) VertexFormat_End(error);
        VertexFormat_FreeAll();
    }
    // Adds in the order given, which sets the offsets. The checks are EXPECTs because gtest's
    // ASSERTs need a function returning void, so after a failure the result, null or not, still
    // reaches the caller.
    VertexFormat* Build(std::initializer_list<Add> adds) {
        EXPECT_TRUE(VertexFormat_Begin(0, error)) << error;
        for (const Add& a : adds) EXPECT_TRUE(VertexFormat_AddNamed(a.name, a.type, a.usage, error)) << error;
        VertexFormat* format = VertexFormat_End(error);
        EXPECT_NE(format, nullptr) << error;
        return format;
    }
};

TEST_F(VertexFormatTest, PositionColourTexcoordLayout) {
    VertexFormat* f = Build({kPosition, kColour, kTexcoord});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 20);
    // One bit per usage, at the usage's number: position 2, colour 4 and texcoord 16 make 22. A
    // normal adds 8, hence 30 in the next test.
    EXPECT_EQ(f->usageSet, 22);
    // One bit per element by its place in the format, whatever its usage: 1 + 2 + 4.
    EXPECT_EQ(f->elementBits, 7);
    ASSERT_EQ(f->numElements, 3);
    // Each offset is the sum of the sizes before it: 0, then 8 after the two floats, then 12 after
    // the four-byte colour; the last 8 bytes bring the stride to 20.
    const int32_t offsets[] = {0, 8, 12};
    const int32_t bits[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->elements[i].offset, offsets[i]);
        EXPECT_EQ(f->elements[i].bit, bits[i]);
    }
    EXPECT_EQ(VertexFormat_Find(f->id), f);
}

TEST_F(VertexFormatTest, FullLayoutBuildsInputElements) {
    VertexFormat* f = Build({kPosition3d, kNormal, kColour, {"vertex_format_add_texcoord", VET_FLOAT2, VU_TEXCOORD}});
    ASSERT_NE(f, nullptr);
    // 12 + 12 + 4 + 8 bytes.
    EXPECT_EQ(f->stride, 36);
    EXPECT_EQ(f->usageSet, 30);
    struct Expected { const char* semantic; uint32_t index, offset; HostFormat format; };
    const Expected expected[] = {{"POSITION", 0, 0, HostFormat::R32G32B32_Float},
                                 {"NORMAL", 0, 12, HostFormat::R32G32B32_Float},
                                 {"COLOR", 0, 24, HostFormat::R8G8B8A8_UNorm},
                                 {"TEXCOORD", 0, 28, HostFormat::R32G32_Float}};
    ASSERT_NE(f->inputElements, nullptr);
    for (int i = 0; i < 4; ++i) {
        const HostInputElementDesc& e = f->inputElements[i];
        EXPECT_STREQ(e.semanticName, expected[i].semantic);
        EXPECT_EQ(e.semanticIndex, expected[i].index);
        EXPECT_EQ(e.alignedByteOffset, expected[i].offset);
        EXPECT_EQ(e.format, expected[i].format);
        EXPECT_EQ(e.inputSlot, 0u);
        EXPECT_FALSE(e.perInstance);
    }
}

// Blend weights and indices are stored as texcoords, so the three elements take semantic indices
// 0, 1 and 2 in the order added; only their host formats still tell them apart.
TEST_F(VertexFormatTest, TexcoordsAndBlendUsagesShareSemanticIndices) {
    ASSERT_TRUE(VertexFormat_Begin(0, error));
    ASSERT_TRUE(VertexFormat_AddNamed(kTexcoord.name, kTexcoord.type, kTexcoord.usage, error));
    ASSERT_TRUE(VertexFormat_AddCustom(VET_FLOAT4, VU_BLENDWEIGHT, error));
    ASSERT_TRUE(VertexFormat_AddCustom(VET_UBYTE4, VU_BLENDINDICES, error));
    VertexFormat* f = VertexFormat_End(error);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->elements[i].usage, VU_TEXCOORD);
        EXPECT_EQ(f->inputElements[i].semanticIndex, static_cast<uint32_t>(i));
    }
    EXPECT_EQ(f->inputElements[2].format, HostFormat::R8G8B8A8_UInt);
    EXPECT_EQ(f->stride, 8 + 16 + 4);
}

TEST_F(VertexFormatTest, ThirtyThirdNamedAddIsRefusedCustomStillAdds) {
    ASSERT_TRUE(VertexFormat_Begin(0, error));
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(VertexFormat_AddNamed(kPosition.name, kPosition.type, kPosition.usage, error));
    EXPECT_FALSE(VertexFormat_AddNamed(kPosition.name, kPosition.type, kPosition.usage, error));
    EXPECT_EQ(error, "vertex_format_add_position(): Too many elements");
    EXPECT_EQ(VertexFormat_Building()->numElements, 32);
    // The 32nd element takes the top bit, 1 << 31, which is negative as an int32_t; hence the
    // cast.
    EXPECT_EQ(VertexFormat_Building()->elements[31].bit, static_cast<int32_t>(0x80000000u));
    ASSERT_TRUE(VertexFormat_AddCustom(VET_FLOAT1, VU_FOG, error));
    EXPECT_EQ(VertexFormat_Building()->numElements, 33);
    // No bit is left in 32 for element 32, so it gets none, though it still counts as an element.
    EXPECT_EQ(VertexFormat_Building()->elements[32].bit, 0);
}

TEST_F(VertexFormatTest, BuilderMisuseMessages) {
    // The lambdas capture nothing, so they convert to plain function pointers; the error string is
    // passed in for that reason.
    struct Case { const char* expected; bool (*call)(std::string&); };
    const Case cases[] = {
        {"vertex_format_end(): Can't end format, you haven't started one yet.",
         [](std::string& e) { return VertexFormat_End(e) != nullptr; }},
        {"vertex_format_add_colour(): haven't started a new format.",
         [](std::string& e) { return VertexFormat_AddNamed("vertex_format_add_colour", VET_COLOUR, VU_COLOR, e); }},
        {"vertex_format_add_custom(): haven't started a new format.",
         [](std::string& e) { return VertexFormat_AddCustom(VET_FLOAT1, VU_POSITION, e); }},
        {"vertex_format_begin(): Illegal argument count", [](std::string& e) { return VertexFormat_Begin(1, e); }},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(c.call(error));
        EXPECT_EQ(error, c.expected);
    }
    // The begin refused for its argument count must not leave a format open.
    EXPECT_EQ(VertexFormat_Building(), nullptr);

    ASSERT_TRUE(VertexFormat_Begin(0, error));
    // The refused second begin leaves the first format open, and the adds below go to it.
    EXPECT_FALSE(VertexFormat_Begin(0, error));
    EXPECT_EQ(error, "vertex_format_begin(): Can't start a new format, still creating another one.");
    // The values just outside each accepted range: types run from 1 to 6, usages from 1 to 14.
    const struct { int32_t type, usage; const char* expected; } custom[] = {
        {0, 1, "vertex_format_add_custom(): illegal types"},   {7, 1, "vertex_format_add_custom(): illegal types"},
        {1, 0, "vertex_format_add_custom(): illegal usage"},   {1, 15, "vertex_format_add_custom(): illegal usage"},
    };
    for (const auto& c : custom) {
        EXPECT_FALSE(VertexFormat_AddCustom(c.type, c.usage, error));
        EXPECT_EQ(error, c.expected);
    }
    EXPECT_EQ(VertexFormat_Building()->numElements, 0);
}

TEST_F(VertexFormatTest, EmptyFormatAndIdsAreNeverReused) {
    VertexFormat* empty = Build({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->stride, 0);
    EXPECT_EQ(empty->usageSet, 0);
    EXPECT_EQ(empty->inputElements, nullptr);
    // The id is copied before the delete, so that nothing below reads through the deleted format's
    // pointer.
    const uint32_t first = static_cast<uint32_t>(empty->id);
    EXPECT_EQ(first & kVertexFormatIdBit, kVertexFormatIdBit);
    const int before = VertexFormat_Count();
    VertexFormat_Delete(first);
    EXPECT_EQ(VertexFormat_Count(), before - 1);
    EXPECT_EQ(VertexFormat_Find(first), nullptr);
    VertexFormat_Delete(first);  // unknown: nothing happens
    VertexFormat* next = Build({kPosition});
    ASSERT_NE(next, nullptr);
    // Greater, not merely different: a script still holding the deleted id can't reach a newer
    // format by it.
    EXPECT_GT(static_cast<uint32_t>(next->id), first);
}

TEST_F(VertexFormatTest, IdsSharingABucketStayFindableThroughDeletes) {
    // 129 formats put two ids in one of the 128 buckets.
    std::vector<int32_t> ids;
    for (int i = 0; i < 129; ++i) ids.push_back(Build({kColour})->id);
    // With ids handed out one by one, the first and the last are 128 apart and share a bucket.
    // Deleting one and then the other checks that the chain stays whole, and id 64 that another
    // bucket is untouched.
    VertexFormat_Delete(static_cast<uint32_t>(ids[0]));
    EXPECT_EQ(VertexFormat_Find(static_cast<uint32_t>(ids[0])), nullptr);
    ASSERT_NE(VertexFormat_Find(static_cast<uint32_t>(ids[128])), nullptr);
    EXPECT_EQ(VertexFormat_Find(static_cast<uint32_t>(ids[128]))->id, ids[128]);
    VertexFormat_Delete(static_cast<uint32_t>(ids[128]));
    EXPECT_EQ(VertexFormat_Find(static_cast<uint32_t>(ids[128])), nullptr);
    EXPECT_NE(VertexFormat_Find(static_cast<uint32_t>(ids[64])), nullptr);
}

TEST_F(VertexFormatTest, EqualsComparesElementByElement) {
    VertexFormat* a = Build({kPosition, kColour});
    VertexFormat* b = Build({kPosition, kColour});
    // The same elements in the other order have the same stride and usage bits, so only comparing
    // element by element tells them apart.
    VertexFormat* c = Build({kColour, kPosition});
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_FALSE(a->Equals(*c));
    // The shorter format matches the start of the longer one, so the element counts have to be
    // compared too.
    EXPECT_FALSE(a->Equals(*Build({kPosition})));
}

TEST(VertexFormatTypes, SizesComponentsAndSemantics) {
    // Size and components differ for the packed types: 5 and 6 are four bytes but one component.
    // Types outside 1 to 6, negative ones included, give 0 for both.
    const struct { int32_t type, size, components; } types[] = {
        {0, 0, 0}, {1, 4, 1}, {2, 8, 2}, {3, 12, 3}, {4, 16, 4}, {5, 4, 1}, {6, 4, 1}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& t : types) {
        EXPECT_EQ(VertexFormat_TypeSize(t.type), t.size) << t.type;
        EXPECT_EQ(VertexFormat_TypeComponents(t.type), t.components) << t.type;
    }
    EXPECT_STREQ(VertexFormat_UsageSemantic(0), "INVALID");
    EXPECT_STREQ(VertexFormat_UsageSemantic(14), "SAMPLE");
    EXPECT_STREQ(VertexFormat_UsageSemantic(15), "INVALID");
}

}  // namespace
