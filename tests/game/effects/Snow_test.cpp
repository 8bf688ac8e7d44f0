// The snow: the maker by graphics level, where its flakes start, and a flake's fall, settling on
// a platform, a slope or water, its fade and its spin.
#include "WeatherWorld.h"

using namespace effects_test;

namespace {

constexpr int kDriftPath = 7;

using Snow = WeatherWorld;

// A flake a step; below level 2 the maker's check in its second step takes it before that step's
// flake (alarms come before the step), so one flake is all it makes. Flakes start 5 px above the
// view, in a band a game view wider on each side, at a whole depth from -6 to 9, on the drift path.
TEST_F(Snow, MakerByGraphicsLevel) {
    const struct {
        int level;
        bool stays;
        size_t flakes;  // after 5 steps
    } cases[] = {{0, false, 1}, {1, false, 1}, {2, true, 5}, {3, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        G[v::graphiclevel] = c.level;
        ViewAt(200, 40);
        const Value maker = Make(0, 0, obj::obj_snowmaker);
        EXPECT_EQ(Alarm(maker), 2);
        world.Step(1);
        EXPECT_TRUE(Alive(maker));
        world.Step(4);
        EXPECT_EQ(Alive(maker), c.stays);
        const auto flakes = All(obj::obj_snow);
        EXPECT_EQ(flakes.size(), c.flakes);
        for (const Value& flake : flakes) {
            ExpectSpawnedAboveView(flake, 200, 40, -6, 9);
            EXPECT_EQ(BuiltinOf(flake, v::path_index), kDriftPath);
            EXPECT_FLOAT_EQ(BuiltinOf(flake, v::path_speed), Num(flake, v::spd));  // kept in single precision
            EXPECT_GE(Num(flake, v::spd), 0.5);
            EXPECT_LT(Num(flake, v::spd), 3);
            EXPECT_EQ(Num(flake, v::ready), 0);
        }
        Clear(obj::obj_snowmaker);
        Clear(obj::obj_snow);
    }
}

// A flake settles in the step its mask, moved so its origin is one pixel above its bottom edge,
// meets a platform, a slope or water: off its path, still from then on. It spins 0.5 degrees a
// step all along.
TEST_F(Snow, FlakesSettle) {
    const struct {
        int object;
        double x, bottom;  // the flake's bottom row; the piece's top row is 160 (the slope's corner 214)
        bool settles;
    } cases[] = {
        {obj::obj_semisolid, 120, 160, true}, {obj::obj_semisolid, 120, 159, false},
        {obj::obj_slope_r, 150, 214, true},   {obj::obj_slope_r, 100, 170, false},
        {obj::obj_swim, 120, 160, true},      {obj::obj_swim, 120, 159, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " bottom " << c.bottom);
        const Value piece = Piece(c.object, 96, 160, 64, 64, c.object == obj::obj_slope_r ? 32 : 16);
        const Value flake = Make(0, 0, obj::obj_snow);
        txl::Instance f = txl::Of(flake);
        f.x = c.x;
        f.y = c.bottom - 1;  // the 4 x 4 flake hangs 2 above and 1 below its centre
        ASSERT_EQ(Real(f.bbox_bottom), c.bottom);
        world.Step(1);
        EXPECT_EQ(Num(flake, v::ready), c.settles ? 1 : 0);
        EXPECT_FLOAT_EQ(Real(f.image_angle), 0.5);
        if (c.settles) {
            EXPECT_EQ(BuiltinOf(flake, v::path_index), -1);
            EXPECT_EQ(Real(f.speed), 0);
            const std::vector<double> at{Real(f.x), Real(f.y)};
            world.Step(3);
            EXPECT_EQ(std::vector<double>({Real(f.x), Real(f.y)}), at);
            EXPECT_FLOAT_EQ(Real(f.image_angle), 2);
        }
        Clear(obj::obj_snow);
        bi::instance_destroy(piece);
    }
}

// Settled, a flake fades 0.05 a step from the next step on and goes once its alpha is below 0.05
// (an alpha within the runtime's epsilon of 0.05 is not below it).
TEST_F(Snow, SettledFlakesFade) {
    const struct {
        double alpha;
        int lastStep;  // the last step it is seen, counted from the one it settles in
    } cases[] = {{0.52, 10}, {0.55, 11}, {1, 20}, {0.5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        const Value piece = Piece(obj::obj_semisolid, 96, 160, 64, 16);
        const Value flake = Make(120, 159, obj::obj_snow);
        txl::Of(flake).image_alpha = c.alpha;
        world.Step(1);
        ASSERT_EQ(Num(flake, v::ready), 1);
        EXPECT_FLOAT_EQ(Real(txl::Of(flake).image_alpha), c.alpha);
        world.Step(c.lastStep - 1);
        ASSERT_TRUE(Alive(flake));
        EXPECT_NEAR(Real(txl::Of(flake).image_alpha), c.alpha - 0.05 * (c.lastStep - 1), 1e-6);
        world.Step(1);
        EXPECT_FALSE(Alive(flake));
        Clear(obj::obj_snow);
        bi::instance_destroy(piece);
    }
}

// A falling flake goes below view y + the view's width; a settled one at the same place too.
TEST_F(Snow, FlakesGoAViewWidthBelowTheView) {
    ViewAt(0, 100);
    const struct {
        double y;
        bool alive;
    } cases[] = {{340, true}, {420, true}, {420.5, false}};
    for (const auto& c : cases) {
        const Value flake = Make(100, c.y, obj::obj_snow);
        As(flake, [] { return bi::path_end(); });
        world.Step(1);
        EXPECT_EQ(Alive(flake), c.alive) << c.y;
        Clear(obj::obj_snow);
    }
}

}  // namespace
