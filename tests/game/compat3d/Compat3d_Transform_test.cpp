// The world transform: composition order, the rotation forms, the matrix stack.
#include "Compat.h"

#include <cmath>

using namespace compat_test;

namespace {
txl::Builtin kMatrixGet{"matrix_get"}, kStackPush{"matrix_stack_push"}, kStackEmpty{"matrix_stack_is_empty"};

void ExpectPoint(const Value& p, double x, double y, double z, double tolerance = 1e-5) {
    ASSERT_EQ(bi::array_length_1d(p).Int(), 3);
    EXPECT_NEAR(At(p, 0).Real(), x, tolerance);
    EXPECT_NEAR(At(p, 1).Real(), y, tolerance);
    EXPECT_NEAR(At(p, 2).Real(), z, tolerance);
}

Value Vertex(double x, double y, double z) { return scr::d3d_transform_vertex({x, y, z}); }
Value World() { return kMatrixGet(2); }
}  // namespace

TEST(Compat3dTransform, PointsFollowTheOrderOfTheCalls) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // The rotation acts first, then the added translation.
    scr::d3d_transform_set_rotation_z(90);
    scr::d3d_transform_add_translation({10, 0, 0});
    ExpectPoint(Vertex(1, 0, 0), 10, -1, 0);

    scr::d3d_transform_set_scaling({2, 3, 4});
    ExpectPoint(Vertex(1, 1, 1), 2, 3, 4);
    scr::d3d_transform_set_translation({5, 6, 7});
    scr::d3d_transform_add_scaling({2, 2, 2});
    ExpectPoint(Vertex(0, 0, 0), 10, 12, 14);

    // Each axis turns its own plane; the identity undoes everything.
    const struct {
        const txl::Script* set;
        double in[3], out[3];
    } rotations[] = {{&scr::d3d_transform_set_rotation_x, {0, 1, 0}, {0, 0, -1}},
                     {&scr::d3d_transform_set_rotation_y, {0, 0, 1}, {-1, 0, 0}},
                     {&scr::d3d_transform_set_rotation_z, {1, 0, 0}, {0, -1, 0}}};
    for (const auto& r : rotations) {
        (*r.set)(90);
        ExpectPoint(Vertex(r.in[0], r.in[1], r.in[2]), r.out[0], r.out[1], r.out[2]);
        scr::d3d_transform_add_rotation_x(0);  // composing a zero turn changes nothing
        ExpectPoint(Vertex(r.in[0], r.in[1], r.in[2]), r.out[0], r.out[1], r.out[2]);
    }
    scr::d3d_transform_set_identity();
    ExpectPoint(Vertex(3, 4, 5), 3, 4, 5);
}

TEST(Compat3dTransform, RotationAboutAnAxis) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // The axis is normalised and turns the same way as the z form.
    scr::d3d_transform_set_rotation_z(90);
    const Value z = World();
    scr::d3d_transform_set_rotation_axis({0, 0, 2, 90});
    const Value axis = World();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(At(axis, i).Real(), At(z, i).Real(), 1e-7) << i;

    scr::d3d_transform_set_rotation_axis({1, 1, 1, 120});
    ExpectPoint(Vertex(1, 0, 0), 0, 0, 1);
    scr::d3d_transform_set_translation({0, 0, 5});
    scr::d3d_transform_add_rotation_axis({1, 0, 0, 90});
    ExpectPoint(Vertex(0, 1, 0), 0, 5, -1);

    // A zero axis is not refused: the rotation block is not-a-number.
    EXPECT_EQ(ErrorOf([] { scr::d3d_transform_set_rotation_axis({0, 0, 0, 45}); }), "");
    const Value nan = World();
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_TRUE(std::isnan(At(nan, i).Real())) << i;
    EXPECT_EQ(At(nan, 15).Real(), 1);
}

TEST(Compat3dTransform, StackKeepsWorldMatrices) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    scr::d3d_transform_stack_clear();
    EXPECT_EQ(scr::d3d_transform_stack_empty().Real(), 1);
    scr::d3d_transform_set_translation({1, 2, 3});
    const Value pushed = scr::d3d_transform_stack_push();
    EXPECT_EQ(RValue_Kind(pushed.Raw()), KIND_BOOL);
    EXPECT_TRUE(pushed.Truthy());
    EXPECT_EQ(scr::d3d_transform_stack_empty().Real(), 0);

    scr::d3d_transform_set_scaling({2, 2, 2});
    scr::d3d_transform_stack_top();  // back to the pushed matrix, still on the stack
    ExpectPoint(Vertex(0, 0, 0), 1, 2, 3);
    EXPECT_EQ(scr::d3d_transform_stack_empty().Real(), 0);
    scr::d3d_transform_set_scaling({2, 2, 2});
    scr::d3d_transform_stack_pop();
    ExpectPoint(Vertex(0, 0, 0), 1, 2, 3);
    EXPECT_EQ(scr::d3d_transform_stack_empty().Real(), 1);

    scr::d3d_transform_stack_push();
    scr::d3d_transform_set_scaling({2, 2, 2});
    scr::d3d_transform_stack_discard();  // drops the entry, keeps the world matrix
    EXPECT_EQ(scr::d3d_transform_stack_empty().Real(), 1);
    ExpectPoint(Vertex(1, 1, 1), 2, 2, 2);
    // Popping an empty stack gives the base entry, the identity, and raises nothing.
    EXPECT_EQ(ErrorOf([] { scr::d3d_transform_stack_pop(); }), "");
    ExpectPoint(Vertex(1, 1, 1), 1, 1, 1);
}

TEST(Compat3dTransform, TheFiftyFirstPushIsRefused) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    scr::d3d_transform_stack_clear();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ErrorOf([] { scr::d3d_transform_stack_push(); }), "") << i;
    EXPECT_NE(ErrorOf([] { scr::d3d_transform_stack_push(); }).find("matrix_stack_push() - stack is full"),
              std::string::npos);
    scr::d3d_transform_stack_clear();
    EXPECT_EQ(kStackEmpty().Real(), 1);
}
