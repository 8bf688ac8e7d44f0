// The timed platform: set off by a rider on its top, it moves at speed 1 the way the marker under
// it points, counts 4 units of 60 steps, falls, and once well under the room is replaced at its
// start with the count it had when set off, as soon as that start is out of view 0.
#include "PlatformsWorld.h"

#include <string>

using namespace platforms_test;

namespace {
class Timed : public PlatformsWorld {
protected:
    // The outside-view event runs only with the views on.
    void SetUp() override {
        PlatformsWorld::SetUp();
        viewsWere = txl::BuiltinGlobal(v::view_enabled);
        visibleWas = bi::view_get_visible({0});
        txl::SetBuiltinGlobal(v::view_enabled, true);
        bi::view_set_visible({0, true});
    }
    void TearDown() override {
        bi::view_set_visible({0, visibleWas});
        txl::SetBuiltinGlobal(v::view_enabled, viewsWere);
        PlatformsWorld::TearDown();
    }
    Value viewsWere, visibleWas;
    // The platform at (100, 100), its top row 100; `time` as placed.
    static Value Platform(double time = 4) {
        const Value p = Make(100, 100, obj::obj_platform_timed);
        At(p)[v::time] = time;
        return p;
    }
};
}  // namespace

// A rider on top out of cape flight sets it off; the markers under it, up before down before
// left, give its way, none gives right.
TEST_F(Timed, ARiderSetsItOffTheWayItsMarkerPoints) {
    struct Case {
        const char* what;
        double feet, state;
        std::initializer_list<int> markers;
        bool setOff;
        double hspeed, vspeed;
    } const cases[] = {
        {"no marker", 99, 0, {}, true, 1, 0},
        {"up", 99, 0, {obj::obj_up}, true, 0, -1},
        {"down", 99, 0, {obj::obj_down}, true, 0, 1},
        {"left", 99, 0, {obj::obj_left}, true, -1, 0},
        {"right steers only", 99, 0, {obj::obj_right}, true, 1, 0},
        {"up before down", 99, 0, {obj::obj_down, obj::obj_up}, true, 0, -1},
        {"down before left", 99, 0, {obj::obj_left, obj::obj_down}, true, 0, 1},
        {"in cape flight", 99, 2, {}, false, 0, 0},
        {"feet at the previous y + 5", 105, 0, {}, false, 0, 0},
        {"over the band", 94, 0, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        for (int marker : c.markers) Make(100, 100, marker);
        const Value platform = Platform(3);
        At(platform).yprevious = 100;
        At(Player(110, c.feet))[v::state] = c.state;
        Perform(platform, kStep, kEndStep);
        EXPECT_EQ(Real(At(platform)[v::ready]), c.setOff ? 1 : 0) << c.what;
        EXPECT_EQ(Real(At(platform)[v::prevtime]), c.setOff ? 3 : -1) << c.what;
        EXPECT_EQ(Real(At(platform).alarm[0]), c.setOff ? 60 : -1) << c.what;
        if (c.setOff) {
            EXPECT_NEAR(Real(At(platform).hspeed), c.hspeed, 1e-6) << c.what;
            EXPECT_NEAR(Real(At(platform).vspeed), c.vspeed, 1e-6) << c.what;
        }
        Clear({obj::obj_terrain_player, obj::obj_platform_timed, obj::obj_up, obj::obj_down, obj::obj_left,
               obj::obj_right});
    }
}

// Whole steps from the landing: the count shown falls every 60 steps, at 0 it falls at 0.15 a
// step capped at 3.5; 32 rows under the room it is marked fallen, and it is replaced with the
// count it was set off with only once the view has left its start.
TEST_F(Timed, ItCountsFallsAndIsReplaced) {
    const Value platform = Platform(4);
    Player(110, 99);
    struct Row {
        int step;
        double time, gravity, ready;
    } const timeline[] = {
        {1, 4, 0, 1}, {60, 4, 0, 1}, {61, 3, 0, 1}, {121, 2, 0, 1}, {181, 1, 0, 1}, {240, 1, 0, 1}, {241, 0, 0.15f, 1},
    };
    int step = 0;
    for (const Row& r : timeline) {
        while (step < r.step) {
            world.Step(1);
            ++step;
        }
        const std::string what = "step " + std::to_string(r.step);
        EXPECT_EQ(Real(At(platform)[v::time]), r.time) << what;
        EXPECT_EQ(Real(At(platform).gravity), r.gravity) << what;
        EXPECT_EQ(Real(At(platform)[v::ready]), r.ready) << what;
        EXPECT_EQ(Real(At(platform).x), 99 + r.step) << what << ": speed 1 to the right from step 2";
    }
    Clear({obj::obj_terrain_player});
    const double deep = Real(txl::BuiltinGlobal(v::room_height)) + 32;
    while (Real(At(platform).bbox_top) <= deep && step < 2000) {
        world.Step(1);
        ++step;
        EXPECT_LE(Real(At(platform).vspeed), 3.5) << step;
    }
    EXPECT_EQ(Real(At(platform).vspeed), 3.5);
    world.Step(1);
    EXPECT_EQ(Real(At(platform)[v::ready]), 2) << "marked fallen on its first run under the room";
    bi::camera_set_view_pos({camera, 0, 0});  // the start still in view
    world.Step(3);
    ASSERT_TRUE(Alive(platform)) << "kept while its start is in view";
    bi::camera_set_view_pos({camera, 400, 0});
    world.Step(1);
    EXPECT_FALSE(Alive(platform));
    const Value fresh = bi::instance_find({obj::obj_platform_timed, 0});
    ASSERT_TRUE(Alive(fresh));
    EXPECT_EQ(Real(At(fresh).x), 100);
    EXPECT_EQ(Real(At(fresh).y), 100);
    EXPECT_EQ(Real(At(fresh)[v::time]), 4);
    EXPECT_EQ(Real(At(fresh)[v::ready]), 0);
    EXPECT_EQ(Real(At(fresh).speed), 0);
    bi::camera_set_view_pos({camera, 0, 0});
    Clear({obj::obj_platform_timed});
}

// The replacement's count is the one its forerunner was set off with.
TEST_F(Timed, TheReplacementKeepsTheCountItWasSetOffWith) {
    for (const double count : {4.0, 2.0, 7.0}) {
        const Value platform = Platform(count);
        At(platform)[v::prevtime] = count;
        At(platform)[v::ready] = 2;
        At(platform).y = Real(txl::BuiltinGlobal(v::room_height)) + 40;
        bi::camera_set_view_pos({camera, 400, 0});
        world.Step(1);
        const Value fresh = bi::instance_find({obj::obj_platform_timed, 0});
        ASSERT_TRUE(Alive(fresh)) << count;
        EXPECT_NE(Real(fresh), Real(platform)) << count;
        EXPECT_EQ(Real(At(fresh)[v::time]), count) << count;
        bi::camera_set_view_pos({camera, 0, 0});
        Clear({obj::obj_platform_timed});
    }
}
