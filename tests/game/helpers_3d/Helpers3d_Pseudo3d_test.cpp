// The pseudo-3D toolkit: the depth curve, the camera conversions, and the plane renderer's strips.
#include "Compat.h"

#include "DirectX11/VertexBuilderM.h"

#include <utility>
#include <vector>

using namespace compat_test;

namespace {
txl::Builtin kSpriteTexture{"sprite_get_texture"}, kAssetIndex{"asset_get_index"}, kGetAlpha{"draw_get_alpha"},
    kGetColour{"draw_get_colour"}, kGetRepeat{"gpu_get_tex_repeat"};

// The submit observer is a plain function with no context argument, so its records go into this
// global. Each case must clear it first.
std::vector<std::pair<int, int>> g_strips;
void Count(int32_t prim, int32_t, const void*, int32_t count) { g_strips.emplace_back(prim, count); }
}  // namespace

// The negative cases fit 500d / (500 - d), which flattens out towards -500: -5000 gives -2500000 /
// 5500 = -454.545. Positive distances follow another curve, below d at 100 but far above it at
// 1000.
TEST(Helpers3dPseudo3d, DepthCurve) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const struct {
        double d, z;
    } cases[] = {{0, 0}, {-50, -45.454545}, {-500, -250}, {-5000, -454.545454}, {100, 95.326538}, {1000, 11596.47}};
    for (const auto& c : cases) EXPECT_NEAR(scr::fps_calculate_z(c.d).Real(), c.z, 0.01) << c.d;
}

TEST(Helpers3dPseudo3d, CameraConversions) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Eye one unit behind (0, 0) facing 0; mindist does nothing.
    scr::fps_set_projection({0, 0, 2, 0, 0.5, -1, 4, 100, 12345});
    EXPECT_NEAR(world.Global(v::fps_camera_x).Real(), -1, 1e-5);
    EXPECT_NEAR(world.Global(v::fps_camera_y).Real(), 0, 1e-5);
    // Height and view distance are stored times the scale of 4 (2 becomes 8, 100 becomes 400),
    // while x and y stay in room units.
    EXPECT_EQ(world.Global(v::fps_camera_z).Real(), 8);
    EXPECT_EQ(world.Global(v::fps_camera_maxdist).Real(), 400);
    EXPECT_EQ(world.Global(v::fps_camera_tilt).Real(), 0.5);

    scr::fps_set_projection({0, 0, 0, 0, 0, 0, 4, 100, 0});
    // The values fit the bearing from the point to the eye minus the facing, not wrapped: a point
    // straight ahead reads 180 here but -180 when facing 270, and one behind reads 0 or 360.
    EXPECT_NEAR(scr::fps_get_direction({10, 0}).Real(), 180, 1e-3);
    EXPECT_NEAR(scr::fps_get_direction({-10, 0}).Real(), 0, 1e-3);
    EXPECT_NEAR(scr::fps_get_distance({3, 4}).Real(), 20, 1e-4);
    // The scale comes first, then the depth curve: 125 * 4 = 500 ahead gives -250. A point
    // straight to the side has no depth, so it gives 0.
    EXPECT_NEAR(scr::fps_get_y({125, 0}).Real(), -250, 1e-2);
    EXPECT_NEAR(scr::fps_get_y({0, 30}).Real(), 0, 1e-3);
    scr::fps_set_projection({0, 0, 0, 270, 0, 0, 4, 100, 0});
    EXPECT_NEAR(scr::fps_get_direction({0, 10}).Real(), -180, 1e-3);
    scr::fps_set_projection({0, 0, 0, -30, 0, 0, 4, 100, 0});
    EXPECT_NEAR(scr::fps_get_direction({-10 * 0.8660254, -10 * 0.5}).Real(), 360, 1e-3);

    // Heights: z * scale + H0 / 2 - eye height; the factor's horizon is Hc / 2 + 500 tilt.
    const double h = scr::__view_get({3, 0}).Real();
    scr::fps_set_projection({0, 0, 1, 0, 0.5, 0, 4, 100, 0});
    EXPECT_EQ(scr::fps_get_z(3).Real(), 12 + h / 2 - 4);
    EXPECT_EQ(scr::fps_get_ver(h / 2 + 250).Real(), 0);
}

TEST(Helpers3dPseudo3d, PlanesAreStripsOfTheirRows) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    G[v::gw] = 320;
    const Value tex = kSpriteTexture({kAssetIndex("spr_demo_player"), 0});
    scr::fps_set_projection({100, 100, 0, 45, 0, 0, 1, 400, 0});
    // Empties the batch before the observer is set, so vertices left from booting are not counted
    // as strips.
    VertexBuilder::Flush();
    VertexBuilder::SetSubmitObserver(Count);
    // Primitive 5 is a triangle strip with two vertices a row, so 52 vertices are 26 rows. Floor
    // and ceiling take one strip each, and the split doubles that to four; half the precision
    // leaves 14 rows.
    const struct {
        double precision, split;
        std::vector<std::pair<int, int>> strips;
    } cases[] = {
        {1, 1, {{5, 52}, {5, 52}, {5, 52}, {5, 52}}},
        {1, 0, {{5, 52}, {5, 52}}},
        {0.5, 0, {{5, 28}, {5, 28}}},
        // No precision, or one that makes the rows shrink: the row at the eye alone, two vertices
        // a strip, which draw nothing.
        {0, 0, {}},
        {-1, 1, {}},
    };
    for (const auto& c : cases) {
        g_strips.clear();
        scr::fps_draw_floor_ceiling({tex, tex, c.precision, c.split, true, 0, 10, 32, 32, 0x00FF00, 0.5});
        // Vertices are batched, so without this flush the last strips would not have reached the
        // observer before the comparison.
        VertexBuilder::Flush();
        std::vector<std::pair<int, int>> drawn;
        for (const auto& s : g_strips)
            if (s.second > 0) drawn.push_back(s);
        EXPECT_EQ(drawn, c.strips) << c.precision << " split " << c.split;
    }
    // The observer outlives the test unless it is removed here.
    VertexBuilder::SetSubmitObserver(nullptr);
    // The rows come from the last case, whose negative precision leaves the row at the eye alone.
    EXPECT_EQ(bi::array_length(world.Global(v::ver1)).Int(), 1);
    // Colour, alpha and texture repeat stay as the call set them, so a caller that needs other
    // values must set them again. The alpha may be off by one step of 8 bits.
    EXPECT_EQ(kGetColour().Real(), 0x00FF00);
    EXPECT_NEAR(kGetAlpha().Real(), 0.5, 1.0 / 255);
    EXPECT_TRUE(kGetRepeat().Truthy());
    EXPECT_EQ(world.Global(v::wview).Real(), 160);
}
