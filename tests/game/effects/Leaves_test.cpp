// The falling leaves: the generator by graphics level and its pauses, a leaf's swing and landing,
// and the ground leaf's stay.
#include "WeatherWorld.h"

#include <cmath>

using namespace effects_test;

namespace {

using Leaves = WeatherWorld;

// A leaf in the generator's first step from level 2 on, from its strip (64 px), at its y, just
// behind it; below level 2 none, the timer re-armed alike each time.
TEST_F(Leaves, GeneratorByGraphicsLevel) {
    const struct {
        int level;
        bool leaf;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        G[v::graphiclevel] = c.level;
        const Value generator = Make(100, 40, obj::obj_leafgenerator);
        txl::Of(generator).depth = 5;
        EXPECT_EQ(Num(generator, v::minrange), 25);
        EXPECT_EQ(Num(generator, v::maxrange), 320);
        EXPECT_EQ(Alarm(generator), 1);
        for (int firing = 0; firing < 3; ++firing) {
            const int pause = firing == 0 ? 1 : int(Alarm(generator));
            world.Step(pause);
            EXPECT_GE(Alarm(generator), 25);
            EXPECT_LT(Alarm(generator), 320);
            EXPECT_EQ(Count(obj::obj_leaf_falling), c.leaf ? size_t(firing + 1) : 0u);
        }
        for (const Value& leaf : All(obj::obj_leaf_falling)) {
            txl::Instance l = txl::Of(leaf);
            EXPECT_GE(Real(l.xstart), 100);
            EXPECT_LE(Real(l.xstart), 164);
            EXPECT_EQ(Real(l.ystart), 40);
            EXPECT_GE(Real(l.depth), 6);
            EXPECT_LT(Real(l.depth), 9);
        }
        Clear(obj::obj_leafgenerator);
        Clear(obj::obj_leaf_falling);
    }
}

// The pause keeps the whole part of its draw.
TEST_F(Leaves, PausesAreWholeSteps) {
    const struct {
        double minrange, maxrange, pause;
    } cases[] = {{25.9, 25.9, 25}, {2, 2, 2}, {2, 2.999, 2}};
    for (const auto& c : cases) {
        const Value generator = Make(0, 0, obj::obj_leafgenerator);
        txl::Of(generator)[v::minrange] = c.minrange;
        txl::Of(generator)[v::maxrange] = c.maxrange;
        world.Step(1);
        EXPECT_EQ(Alarm(generator), c.pause) << c.minrange;
        Clear(obj::obj_leafgenerator);
        Clear(obj::obj_leaf_falling);
    }
}

// A leaf sinks at its own speed, faces the way it drifts at its own size and turns round at each
// animation end (4 frames at 1 a step: every 4 steps; the runner ends the first cycle in the third
// step, so the fourth step's Step event already faces the other way).
TEST_F(Leaves, LeavesSwing) {
    const Value leaf = Make(100, 40, obj::obj_leaf_falling);
    txl::Instance l = txl::Of(leaf);
    const double scale = Num(leaf, v::scale), sink = Real(l.vspeed);
    EXPECT_GE(scale, 0.3);
    EXPECT_LT(scale, 1);
    EXPECT_GE(sink, 0.3);
    EXPECT_LT(sink, 1);
    EXPECT_EQ(Real(l.hspeed), 1);
    EXPECT_GE(Real(l.image_speed), 0.3);
    EXPECT_LT(Real(l.image_speed), 1);
    l.image_speed = 1;
    std::vector<double> facing;
    for (int step = 1; step <= 9; ++step) {
        world.Step(1);
        EXPECT_FLOAT_EQ(Real(l.image_yscale), scale);  // scales are kept in single precision
        facing.push_back(std::round(Real(l.image_xscale) / scale));
    }
    EXPECT_EQ(facing, (std::vector<double>{1, 1, 1, -1, -1, -1, -1, 1, 1}));
    EXPECT_NEAR(Real(l.y), 40 + 9 * sink, 1e-4);
}

// A leaf lands on the first one-way platform its mask, moved to its bottom edge, meets: a ground
// leaf at the platform's y, facing right at the leaf's size, which lies for its alarm (60 to 239
// steps) and goes.
TEST_F(Leaves, LeavesLandAndLie) {
    for (double hspeed : {1.0, -1.0}) {
        SCOPED_TRACE(hspeed);
        const Value platform = Piece(obj::obj_semisolid, 64, 160, 128, 16);
        const Value leaf = Make(120, 150, obj::obj_leaf_falling);
        txl::Instance l = txl::Of(leaf);
        l.hspeed = hspeed;
        l.image_speed = 0;
        const double scale = Num(leaf, v::scale);
        double x = 0;
        for (int step = 0; step < 40 && Alive(leaf); ++step) {
            x = Real(l.x);
            world.Step(1);
        }
        ASSERT_FALSE(Alive(leaf));
        const auto ground = All(obj::obj_leaf_ground);
        ASSERT_EQ(ground.size(), 1u);
        txl::Instance g = txl::Of(ground[0]);
        EXPECT_EQ(Real(g.x), x);
        EXPECT_EQ(Real(g.y), 160);
        EXPECT_FLOAT_EQ(Real(g.image_xscale), scale);
        EXPECT_FLOAT_EQ(Real(g.image_yscale), scale);
        const double lies = Alarm(ground[0]);
        EXPECT_GE(lies, 60);
        EXPECT_LT(lies, 240);
        EXPECT_EQ(lies, std::floor(lies));
        EXPECT_EQ(StepsAlive(ground[0], 300), int(lies));
        bi::instance_destroy(platform);
    }
}

// With no platform below, a leaf keeps falling.
TEST_F(Leaves, ALeafWithNothingBelowKeepsFalling) {
    const Value leaf = Make(120, 0, obj::obj_leaf_falling);
    world.Step(600);
    EXPECT_TRUE(Alive(leaf));
    EXPECT_EQ(Count(obj::obj_leaf_ground), 0u);
}

}  // namespace
