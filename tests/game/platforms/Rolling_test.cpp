// The rolling log: it turns a degree a step in place and puts the semisolid it made where its upper
// face is, sinking 8/90 px a step through each quarter turn and jumping 8 px back up at its end;
// drawn, it is a lit box 128 px long whose height on screen follows its turn.
#include "PlatformsWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace platforms_test;

namespace {
using Rolling = PlatformsWorld;

txl::Builtin kMatrixGet{"matrix_get"}, kTransform{"matrix_transform_vertex"}, kCullMode{"gpu_get_cullmode"},
    kLighting{"draw_get_lighting"}, kLightGet{"draw_light_get"}, kAmbient{"draw_light_get_ambient"};
}  // namespace

// Made at (200, 100): its semisolid's left edge at the log's left end, 24 px over its centre, one
// depth in front, stretched to the log's length; the log turned 45 degrees.
TEST_F(Rolling, ItsCreateMakesTheSurfaceOnItsTop) {
    const Value log = Make(200, 100, obj::obj_platform_rolling);
    const Value solid = At(log)[v::_mysolid];
    ASSERT_TRUE(bi::instance_exists(solid).Truthy());
    EXPECT_EQ(Real(bi::variable_instance_get({solid, "object_index"})), obj::obj_semisolid_moving);
    EXPECT_EQ(Real(At(log)[v::rot]), 45);
    EXPECT_EQ(Real(At(log)[v::width]), 128);
    EXPECT_EQ(Real(At(solid).x), 136);
    EXPECT_EQ(Real(At(solid).y), 76);
    EXPECT_EQ(Real(At(solid).depth), Real(At(log).depth) - 1);
    EXPECT_EQ(Real(At(solid).image_xscale), 8);
    EXPECT_TRUE(kLighting().Truthy()) << "lighting is left on for all later drawing";
    bi::draw_set_lighting(false);
}

// Whole steps: the turn and where the surface lies, through a quarter turn's end and the full
// turn's; the log itself and the surface's x never move.
TEST_F(Rolling, TheSurfaceSinksThroughEachQuarterTurnAndJumpsBackUp) {
    struct Case {
        int steps;
        double rot, p;
    } const cases[] = {
        {1, 46, 44},   // 21.91 px over the centre
        {44, 89, 1},   // just over 18 px
        {45, 90, 90},  // 8 px up again: 26 over the centre
        {46, 91, 89},
        {315, 0, 90},  // the full turn
        {316, 1, 89},
    };
    const Value log = Make(200, 100, obj::obj_platform_rolling);
    const Value solid = At(log)[v::_mysolid];
    const double depth = Real(At(log).depth);
    int done = 0;
    for (const Case& c : cases) {
        world.Step(c.steps - done);
        done = c.steps;
        EXPECT_EQ(Real(At(log)[v::rot]), c.rot) << c.steps;
        EXPECT_NEAR(Real(At(solid).y), 100 - 18 - c.p * 8 / 90, 1e-4) << c.steps;
        EXPECT_NEAR(Real(At(solid).image_yscale), c.p * 2.7 / 90, 1e-6) << c.steps;
        EXPECT_EQ(Real(At(solid).x), 136) << c.steps;
        EXPECT_EQ(Real(At(solid).image_xscale), 8) << c.steps;
        EXPECT_EQ(Real(At(solid).speed), 0) << c.steps;
        EXPECT_EQ(Real(At(log).x), 200) << c.steps;
        EXPECT_EQ(Real(At(log).y), 100) << c.steps;
        EXPECT_EQ(Real(At(log).depth), depth) << c.steps;
    }
    EXPECT_NEAR(100 - (100 - 18 - 44 * 8.0 / 90), 21.91, 0.005);
    bi::draw_set_lighting(false);
}

// What a draw leaves: no world transform, culling off, grey ambient light and light 1 a white
// point light 64 px up and left of the log's centre, on; a second log lights itself from its own.
TEST_F(Rolling, EachLogLightsItselfFromItsUpperLeft) {
    const Value first = Make(200, 100, obj::obj_platform_rolling);
    const Value second = Make(40, 180, obj::obj_platform_rolling);
    for (const auto& [log, lx, ly] : {std::tuple{first, 136.0, 36.0}, std::tuple{second, -24.0, 116.0}}) {
        Perform(log, kDraw, 0);
        const Value origin = kTransform({kMatrixGet(2), 5, 7, 0});
        EXPECT_EQ(Real(bi::array_get({origin, 0})), 5);
        EXPECT_EQ(Real(bi::array_get({origin, 1})), 7);
        EXPECT_EQ(Real(kCullMode()), 0);
        EXPECT_EQ(uint32_t(Real(kAmbient())) & 0xFFFFFF, 0x808080u);
        const Value light = kLightGet(1);
        std::vector<double> got;
        for (int k = 0; k < 7; ++k) got.push_back(Real(bi::array_get({light, k})));
        got[6] = double(uint32_t(got[6]) & 0xFFFFFF);
        EXPECT_EQ(got, (std::vector<double>{1, 1, lx, ly, 0, 300000, 0xFFFFFF}));
    }
    bi::draw_light_enable({1, false});
    bi::draw_light_define_ambient(0);
    bi::draw_set_lighting(false);
}

namespace {
// The log drawn on the device the program would choose, read back.
class RollingPixels : public effects_test::EffectsFixture<PixelGameWorld> {
protected:
    void TearDown() override {
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_platform_rolling)) bi::instance_destroy();
        bi::draw_light_enable({1, false});
        bi::draw_light_define_ambient(0);
        bi::draw_set_lighting(false);
        effects_test::EffectsFixture<PixelGameWorld>::TearDown();
    }
};
}  // namespace

// Seen from the front, the box is 128 px long about x = 160 and 32 (|cos| + |sin|) px high about
// y = 120: 32 square on, 45 at 45 degrees; lit, not black.
TEST_F(RollingPixels, TheLogsHeightOnScreenFollowsItsTurn) {
    const Value log = Make(160, 120, obj::obj_platform_rolling);
    const Value surface = bi::surface_create({320, 240});
    for (const double rot : {0.0, 30.0, 45.0, 90.0}) {
        txl::Of(log)[v::rot] = rot;
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({0, 0});
        txl::Instance self{nullptr};
        TXL_WITH(log) bi::event_perform({kDraw, 0});
        bi::surface_reset_target();
        int left = 320, right = -1, top = 240, bottom = -1, lit = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint32_t pixel = uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real());
                if (pixel >> 24 == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                lit += (pixel & 0xFFFFFF) != 0;
            }
        const double r = rot * M_PI / 180, half = 16 * (std::abs(std::cos(r)) + std::abs(std::sin(r)));
        EXPECT_EQ(left, 96) << rot;
        EXPECT_EQ(right, 223) << rot;
        EXPECT_NEAR(top, 120 - half, 1) << rot;
        EXPECT_NEAR(bottom + 1, 120 + half, 1) << rot;
        EXPECT_GT(lit, 128 * 32 / 2) << rot << ": lit";
    }
    bi::surface_free(surface);
}
