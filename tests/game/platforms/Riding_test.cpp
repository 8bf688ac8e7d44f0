// The hero on the platforms, his own movement and landing running whole steps: he lands on a
// resting path platform, sets it off and rides it along its line; he rides a floating crate down
// into the water.
#include "PlatformsWorld.h"
#include "IO_Main.h"

#include <algorithm>

using namespace platforms_test;

namespace {
class Riding : public PlatformsWorld {
protected:
    void SetUp() override {
        PlatformsWorld::SetUp();
        G[v::gw] = 320;  // the view's size, as the controller sets it
        G[v::gh] = 240;
        G[v::powerup] = 0;
        const int keys[] = {38, 40, 37, 39, 90, 88, 67};  // no key is held, but each action has one
        G[v::key] = bi::array_create({10, 0});
        G[v::button] = bi::array_create({10, 0});
        for (int a = 0; a < 7; ++a) G[v::key][a] = keys[a];
        IO_ClearInput();
    }
    // The player fixture: 16 pixels square, hanging from its origin (rows y .. y + 15).
    static Value Hero(double x, double y) { return Make(x, y, obj::obj_player_fixture); }
    // Steps until the hero stands (not airborne, not falling), at most `limit`.
    int Land(const Value& hero, int limit) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (At(hero)[v::state] != 2 && Real(At(hero).vspeed) == 0) return step;
        }
        return limit + 1;
    }
};
}  // namespace

TEST_F(Riding, TheHeroSetsAPathPlatformOffAndRidesIt) {
    for (int i = 0; i < 8; ++i) Make(64 + 16 * i, 96, obj::obj_track_h);
    const Value platform = Make(64, 96, obj::obj_platform_path);
    const Value hero = Hero(80, 60);
    ASSERT_LE(Land(hero, 60), 60) << Real(At(hero).y);
    EXPECT_TRUE(At(platform)[v::state] == "IN_LINE");
    for (int step = 0; step < 20; ++step) {
        const double x = Real(At(hero).x), px = Real(At(platform).x);
        world.Step(1);
        EXPECT_EQ(Real(At(platform).x), px + 1) << step;
        EXPECT_EQ(Real(At(hero).x), x + 1) << step;
        EXPECT_EQ(Real(At(hero).y), 96 - 15) << step;
    }
}

TEST_F(Riding, TheHeroRidesACrateDownIntoTheWater) {
    Area(0, 120, 320, 120, obj::obj_swim);
    const Value crate = Make(100, 110, obj::obj_platform_crate);
    const Value hero = Hero(116, 60);
    ASSERT_LE(Land(hero, 60), 60) << Real(At(hero).y);
    const double top = Real(At(crate).bbox_top);
    world.Step(10);
    EXPECT_GT(Real(At(crate).bbox_top), top) << "weighed down";
    EXPECT_EQ(Real(At(hero).y), std::ceil(Real(At(crate).bbox_top) - 16));
}

// The hero falls onto a waiting seesaw motor's plank: held on it, he sets the motor going, and the
// plank turns towards his side (right of the pivot: right end down).
TEST_F(Riding, TheHeroLandsOnASeesawMotorAndSetsItGoing) {
    for (int i = 0; i < 8; ++i) Make(64 + 16 * i, 100, obj::obj_track_h);
    const Value motor = Make(100, 93, obj::obj_movingseesaw);
    world.Step(2);
    const Value plank = At(motor)[v::myplat];
    ASSERT_TRUE(bi::instance_exists(plank).Truthy());
    const Value hero = Hero(130, 40);
    ASSERT_LE(Land(hero, 60), 60) << Real(At(hero).y);
    world.Step(1);
    EXPECT_TRUE(At(motor)[v::state] == "IN_LINE");
    EXPECT_EQ(Real(At(hero).gravity), 0);
    EXPECT_LT(Real(At(plank).image_angle), 0);
    EXPECT_NEAR(Real(At(hero).bbox_bottom), Real(At(plank).bbox_top), 6);
}

// The hero climbing a waiting rope motor's rope sets it going, and the rope carries him along.
TEST_F(Riding, TheHeroClimbsARopeMotorAndRidesIt) {
    for (int i = 0; i < 12; ++i) Make(64 + 16 * i, 40, obj::obj_track_h);
    const Value motor = Make(100, 40, obj::obj_movingrope);
    world.Step(2);
    ASSERT_TRUE(bi::instance_exists(At(motor)[v::myrope]).Truthy());
    const Value hero = Hero(116, 70);  // on the rope under the motor's middle
    At(hero)[v::state] = 3;            // climbing
    world.Step(1);
    EXPECT_TRUE(At(motor)[v::state] == "IN_LINE");
    for (int step = 0; step < 10; ++step) {
        const double x = Real(At(hero).x), mx = Real(At(motor).x);
        world.Step(1);
        ASSERT_EQ(Real(At(hero)[v::state]), 3) << step;
        EXPECT_EQ(Real(At(motor).x), mx + 1) << step;
        EXPECT_EQ(Real(At(hero).x), x + 1) << step;
    }
}

// The hero lands on a rolling log and stays on it through two quarter turns: lifted with the
// surface at each turn's end, let down with it between.
TEST_F(Riding, TheHeroStandsOnARollingLog) {
    const Value log = Make(160, 140, obj::obj_platform_rolling);
    const Value solid = At(log)[v::_mysolid];
    const Value hero = Hero(152, 80);
    ASSERT_LE(Land(hero, 60), 60) << Real(At(hero).y);
    double lowest = 1e9, highest = -1e9;
    for (int step = 0; step < 180; ++step) {
        world.Step(1);
        const double feet = Real(At(hero).bbox_bottom) + 1, top = Real(At(solid).bbox_top);
        ASSERT_NEAR(feet, top, 1.5) << step;
        lowest = std::min(lowest, feet);
        highest = std::max(highest, feet);
    }
    EXPECT_GE(highest - lowest, 7) << "it rises and sinks with the log";
    bi::draw_set_lighting(false);
}
