// The older interface's start-up state after the game's preparation.
#include "Compat.h"

using namespace compat_test;

namespace {
// These wrappers look a built-in up by its runtime name, so the tests can read draw, layer and
// vertex-format state that the start-up scripts set but do not return.
txl::Builtin kDrawGetColour{"draw_get_colour"}, kDrawGetAlpha{"draw_get_alpha"},
    kForcedDepth{"layer_get_forced_depth"}, kDepthForced{"layer_is_draw_depth_forced"},
    kFormatInfo{"vertex_format_get_info"}, kDrawSetAlpha{"draw_set_alpha"}, kVariableGlobalExists{"variable_global_exists"};
}  // namespace

TEST(CompatStartup, GlobalsHoldTheirStartValues) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // The kind is checked apart from the truth value, because a numeric 0 would also pass the
    // EXPECT_FALSE below.
    EXPECT_EQ(RValue_Kind(world.Global(v::__d3d).Raw()), KIND_BOOL);
    EXPECT_FALSE(world.Global(v::__d3d).Truthy());
    for (const txl::VariableName* name : {&v::__d3dPrimKind, &v::__d3dPrimTex}) {
        EXPECT_EQ(RValue_Kind(world.Global(*name).Raw()), KIND_NUMBER) << name->name;
        EXPECT_EQ(world.Global(*name).Real(), -1) << name->name;
    }
    EXPECT_EQ(world.Global(v::__d3dDepth).Real(), 0);
    const Value notice = world.Global(v::__d3dDeprecatedMessage);
    // The flag sits in a one-element array, so the length is asserted before element 0 is read.
    ASSERT_EQ(bi::array_length_1d(notice).Int(), 1);
    EXPECT_EQ(RValue_Kind(At(notice, 0).Raw()), KIND_BOOL);
    EXPECT_FALSE(At(notice, 0).Truthy());
    // Texture-region globals are made by the first textured primitive, not here.
    EXPECT_FALSE(kVariableGlobalExists("__d3dPrimTexX").Truthy());

    // A camera of its own, none of the views'.
    const Value camera = world.Global(v::__d3dCamera);
    EXPECT_GE(camera.Real(), 0);
    // All eight views are compared, so changes made to this camera cannot move what a view shows.
    for (int view = 0; view < 8; ++view) EXPECT_NE(bi::view_get_camera(view).Real(), camera.Real()) << view;

    // One shared buffer; the format: position, normal, colour, texture coordinate in 36 bytes.
    EXPECT_EQ(RValue_Kind(world.Global(v::__d3dPrimBuffer).Raw()), KIND_REF);
    const Value info = kFormatInfo(world.Global(v::__d3dPrimVF));
    EXPECT_EQ(kStructGet({info, "stride"}).Real(), 36);
    const Value elements = kStructGet({info, "elements"});
    ASSERT_EQ(bi::array_length_1d(elements).Int(), 4);
    // Each offset is the sum of the sizes before it: 12 bytes of position, 12 of normal (24), 4 of
    // colour (28), then 8 of texture coordinate, which gives the stride of 36.
    const double usage[] = {1, 3, 2, 4}, offset[] = {0, 12, 24, 28};  // position, normal, colour, texcoord
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(kStructGet({At(elements, e), "usage"}).Real(), usage[e]) << e;
        EXPECT_EQ(kStructGet({At(elements, e), "offset"}).Real(), offset[e]) << e;
    }
}

TEST(CompatStartup, LayersDrawAtDepthZeroInBlackAndTheEmptyScriptsDoNothing) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_TRUE(kDepthForced().Truthy());
    EXPECT_EQ(kForcedDepth().Real(), 0);
    EXPECT_EQ(kDrawGetColour().Real(), 0);
    EXPECT_EQ(kDrawGetAlpha().Real(), 1);
    // The colour is set keeping the alpha.
    kDrawSetAlpha(0.5);
    // A colour other than black makes the reset by the next call visible.
    bi::draw_set_colour(255);
    scr::__init_global();
    EXPECT_EQ(kDrawGetColour().Real(), 0);
    // The tolerance admits an alpha held in byte steps, such as 127/255 = 0.498.
    EXPECT_NEAR(kDrawGetAlpha().Real(), 0.5, 0.01);

    // Read before the loop, so that a script which replaced the camera would show up in the last
    // check.
    const Value camera = world.Global(v::__d3dCamera);
    for (const txl::Script& s : {scr::__init_background, scr::__init_view}) {
        EXPECT_TRUE(s().IsUndefined());
        EXPECT_TRUE(s({1, "two", 3}).IsUndefined());
    }
    EXPECT_EQ(world.Global(v::__d3dCamera).Real(), camera.Real());
}
