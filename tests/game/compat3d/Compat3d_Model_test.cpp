// The model value: its initial elements, clearing, and the vertex records strips and fans unfold to.
#include "Compat.h"

#include <cstdint>
#include <vector>

using namespace compat_test;

namespace {
txl::Builtin kPeekModel{"buffer_peek"}, kTell{"buffer_tell"}, kExists{"buffer_exists"};

constexpr int kModelU32 = 5, kModelF32 = 8;

Value El(const Value& model, int i) { return At(model, i); }

// The x of each record of a group, and each record's colour word.
std::vector<double> RecordXs(const Value& model, int group) {
    std::vector<double> xs;
    const Value data = El(model, group);
    if (data.IsUndefined()) return xs;
    for (int at = 0; at < kTell(data).Int(); at += 36) xs.push_back(kPeekModel({data, at, kModelF32}).Real());
    return xs;
}
uint32_t ColourOf(const Value& model, int group, int record) {
    return static_cast<uint32_t>(kPeekModel({El(model, group), record * 36 + 24, kModelU32}).Real());
}

Value Model(int kind) {
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, kind});
    return m;
}
}  // namespace

TEST(Compat3dModel, NewModelHoldsItsInitialValues) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value m = scr::d3d_model_create(), other = scr::d3d_model_create();
    ASSERT_EQ(bi::array_length_1d(m).Int(), 37);
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(El(m, i).IsUndefined()) << i;
    EXPECT_EQ(El(m, 9).Real(), 65536);
    EXPECT_EQ(El(m, 10).Real(), -1);
    for (int i : {11, 12, 13, 14, 15}) EXPECT_EQ(El(m, i).Real(), 0) << i;
    for (int i = 19; i <= 36; ++i) EXPECT_EQ(El(m, i).Real(), 0) << i;
    for (int g = 16; g <= 18; ++g) {
        ASSERT_EQ(bi::array_length_1d(El(m, g)).Int(), 1);
        EXPECT_EQ(At(El(m, g), 0).Real(), -1);
    }
    // Lists are never shared, between groups or models.
    bi::array_set({El(m, 16), 0, 5});
    EXPECT_EQ(At(El(m, 17), 0).Real(), -1);
    EXPECT_EQ(At(El(other, 16), 0).Real(), -1);

    // Clearing a new model deletes nothing; twice is as good as once.
    scr::d3d_model_clear(m);
    scr::d3d_model_destroy(m);
    EXPECT_EQ(El(m, 9).Real(), 65536);
    EXPECT_EQ(El(m, 10).Real(), -1);
}

TEST(Compat3dModel, ListVerticesAndTheDrawColourPlaceholder) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = Model(1);
    scr::d3d_model_vertex({m, 1, 2, 3});
    ASSERT_EQ(RecordXs(m, 0), std::vector<double>{1});
    EXPECT_EQ(ColourOf(m, 0, 0), 65536u);
    EXPECT_EQ(At(El(m, 16), 0).Real(), 24);
    EXPECT_EQ(El(m, 13).Real(), 1);
    EXPECT_EQ(kTell(El(m, 3)).Real(), 8);

    // Own colours pack the alpha into the top byte and record no offset; 65536 itself is the placeholder.
    m = Model(4);
    scr::d3d_model_vertex_color({m, 0, 0, 0, 255, 0.5});
    scr::d3d_model_vertex_normal_texture_colour({m, 1, 0, 0, 0, 0, 1, 0.25, 0.75, 0x00FF00, 1});
    scr::d3d_model_vertex_colour({m, 2, 0, 0, 65536, 0});
    EXPECT_EQ(ColourOf(m, 2, 0), 0x7F0000FFu);
    EXPECT_EQ(ColourOf(m, 2, 1), 0xFF00FF00u);
    EXPECT_EQ(kPeekModel({El(m, 2), 36 + 32, kModelF32}).Real(), 0.75);
    EXPECT_EQ(kPeekModel({El(m, 5), 8, kModelF32}).Real(), 0.25);
    EXPECT_EQ(El(m, 15).Real(), 1);
    EXPECT_EQ(At(El(m, 18), 0).Real(), 2 * 36 + 24);
    EXPECT_EQ(El(m, 11).Real(), 3);
    scr::d3d_model_primitive_end(m);
    EXPECT_EQ(El(m, 11).Real(), 0);
    EXPECT_EQ(El(m, 12).Real(), 0);

    // Nothing open: the triangle group's buffers appear, nothing is written.
    m = scr::d3d_model_create();
    scr::d3d_model_vertex({m, 1, 2, 3});
    EXPECT_EQ(kTell(El(m, 2)).Real(), 0);
    EXPECT_EQ(El(m, 11).Real(), 0);
    // A kind outside the table writes nothing.
    m = Model(7);
    scr::d3d_model_vertex({m, 1, 2, 3});
    EXPECT_TRUE(RecordXs(m, 2).empty());
}

TEST(Compat3dModel, StripsAndFansUnfoldIntoLists) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const struct {
        double kind;
        int vertices, group;
        std::vector<double> order;
    } cases[] = {
        {3, 3, 1, {0, 1, 1, 2}},
        {3.000001, 4, 1, {0, 1, 1, 2, 2, 3}},
        {5, 4, 2, {0, 1, 2, 2, 1, 3}},
        {5, 6, 2, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        {6, 5, 2, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {2, 3, 1, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        Value m = Model(0);
        scr::d3d_model_primitive_begin({m, c.kind});
        for (int i = 0; i < c.vertices; ++i) scr::d3d_model_vertex({m, i, 0, 0});
        EXPECT_EQ(RecordXs(m, c.group), c.order) << c.kind << " x" << c.vertices;
        EXPECT_EQ(El(m, 11).Real(), double(c.order.size())) << c.kind;
        EXPECT_EQ(kTell(El(m, 3 + c.group)).Int(), 8 * int(c.order.size())) << c.kind;
        // Every record of a draw-colour vertex, the repeated ones included, is recorded.
        EXPECT_EQ(El(m, 13 + c.group).Real(), double(c.order.size())) << c.kind;
        for (size_t r = 0; r < c.order.size(); ++r)
            EXPECT_EQ(At(El(m, 16 + c.group), int(r)).Real(), r * 36 + 24) << c.kind << " record " << r;
    }

    // A strip begun without an end joins the previous one's last vertex.
    Value m = Model(3);
    scr::d3d_model_vertex({m, 0, 0, 0});
    scr::d3d_model_vertex({m, 1, 0, 0});
    scr::d3d_model_primitive_begin({m, 3});
    scr::d3d_model_vertex({m, 5, 0, 0});
    EXPECT_EQ(RecordXs(m, 1), (std::vector<double>{0, 1, 1, 5}));

    // A coloured vertex in a fan: no offsets for it or its repeated records.
    m = Model(6);
    for (int i = 0; i < 3; ++i) scr::d3d_model_vertex({m, i, 0, 0});
    scr::d3d_model_vertex_colour({m, 3, 0, 0, 0xFF, 1});
    EXPECT_EQ(RecordXs(m, 2).size(), 6u);
    EXPECT_EQ(El(m, 15).Real(), 3);
}

TEST(Compat3dModel, ClearReleasesTheBuffersAndKeepsTheModelUsable) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = Model(2);
    scr::d3d_model_vertex({m, 0, 0, 0});
    const Value data = El(m, 1), texcoords = El(m, 4);
    ASSERT_TRUE(kExists(data).Truthy());
    scr::d3d_model_clear(m);
    EXPECT_FALSE(kExists(data).Truthy());
    EXPECT_FALSE(kExists(texcoords).Truthy());
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(El(m, i).IsUndefined()) << i;
    for (int i : {11, 13, 14, 15}) EXPECT_EQ(El(m, i).Real(), 0) << i;
    EXPECT_EQ(El(m, 12).Real(), 2);  // the open kind stays
    scr::d3d_model_vertex({m, 4, 0, 0});
    EXPECT_EQ(RecordXs(m, 1), std::vector<double>{4});
    scr::d3d_model_destroy(m);
    EXPECT_TRUE(El(m, 1).IsUndefined());
}
