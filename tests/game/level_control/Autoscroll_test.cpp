// The autoscroll controllers: the ramp to the top speed, along a path too; the barrier that holds
// the player in the view, crushes it against a wall or below the view; the fixed scroller and the
// area that starts it.
#include "TimedWorld.h"

using namespace level_test;

namespace {
constexpr double kScrollPath = 8200;  // path_la_scroll, by its index as the tween tests name theirs

class Autoscroll : public TimedWorld {
protected:
    void SetUp() override {
        TimedWorld::SetUp();
        if (HasFatalFailure()) return;
        Goto("rm_lc_wide");
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_size({camera, 320, 240});
        View(100, 50);
        lc = Controller();
        At(lc)[v::barrier] = 1;
    }
    void TearDown() override {
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
        TimedWorld::TearDown();
    }
    void View(double x, double y) { bi::camera_set_view_pos({camera, x, y}); }
    static void Step(CInstance* i) { Perform(i, kStep, 0); }
    static void Perform(CInstance* i, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(i)) bi::event_perform({type, number});
    }
    // A 16-pixel wall block at (x, y).
    CInstance* Wall(const char* object, double x, double y) { return Make(object, x, y); }
    // The controller one step after its creation: its drive started by alarm 2.
    CInstance* Scroller() {
        CInstance* s = Make("obj_autoscroll", 100, 100);
        At(s).alarm[2] = -1;
        At(s).alarm[0] = -1;
        return s;
    }

    Value camera;
    CInstance* lc = nullptr;
};
}  // namespace

// Alarm 2 sets 0.01, the Step of the same frame 0.02, each Step 0.01 more, held at 0.5; along a
// path the speed climbs by 0.01 and never passes `maxspd`; another `mode` leaves the speed alone.
TEST_F(Autoscroll, SpeedRampsToTheTop) {
    CInstance* s = Make("obj_autoscroll", 100, 100);
    EXPECT_EQ(Value(At(s).alarm[2]).Real(), 1);
    EXPECT_EQ(Value(At(s).alarm[0]).Real(), 90);
    world.Step(1);
    EXPECT_NEAR(Value(At(s).hspeed).Real(), 0.02, 1e-6);
    world.Step(47);
    EXPECT_NEAR(Value(At(s).hspeed).Real(), 0.49, 1e-5);
    world.Step(1);
    EXPECT_NEAR(Value(At(s).hspeed).Real(), 0.5, 1e-5);
    world.Step(10);
    EXPECT_NEAR(Value(At(s).hspeed).Real(), 0.5, 1e-6);
    bi::instance_destroy(Id(s));

    s = Make("obj_autoscroll", 100, 100);
    At(s)[v::mode] = 1;
    world.Step(5);
    EXPECT_EQ(Value(At(s).hspeed).Real(), 0);
    bi::instance_destroy(Id(s));

    s = Make("obj_autoscroll", 100, 100);
    At(s)[v::mypath] = kScrollPath;
    At(s)[v::maxspd] = 0.055;
    world.Step(1);
    EXPECT_NEAR(bi::variable_instance_get({Id(s), "path_speed"}).Real(), 0.02, 1e-6);
    EXPECT_EQ(bi::variable_instance_get({Id(s), "path_index"}).Real(), kScrollPath);
    world.Step(10);
    EXPECT_NEAR(bi::variable_instance_get({Id(s), "path_speed"}).Real(), 0.05, 1e-5);
    EXPECT_EQ(Value(At(s).hspeed).Real(), 0);
}

// The view at (100, 50), 320 wide: a player at or past either edge's 8 pixels is put there, its
// speed toward the edge cancelled and the other kept. A wall in the opposite probe (the strip at
// the far side of its box, without the top four rows and the bottom row) crushes it when `candie`
// is 1 and is pushed into otherwise. Below vy + 248 it dies, at 248 not.
TEST_F(Autoscroll, BarrierHoldsThePlayerInTheView) {
    struct Case {
        const char* what;
        double x, y, hspeed;
        const char* wall;  // the wall block's object, or none
        double wallX, wallY, candie;
        bool dies;
        double xAfter, hspeedAfter;
    } cases[] = {
        {"left, moving left", 104, 150, -2, nullptr, 0, 0, 1, false, 108, 0},
        {"left, moving right", 108, 150, 1.5, nullptr, 0, 0, 1, false, 108, 1.5},
        {"right, moving right", 420, 150, 2, nullptr, 0, 0, 1, false, 412, 0},
        {"inside", 200, 150, -1, nullptr, 0, 0, 1, false, 200, -1},
        {"left, wall at its right", 108, 150, 0, "obj_solid", 116, 140, 1, true, 0, 0},
        {"left, moving wall at its right", 108, 150, 0, "obj_solid_moving", 116, 140, 1, true, 0, 0},
        {"left, wall at its right, only pushing", 100, 150, 0, "obj_solid", 116, 140, 0, false, 108, 0},
        {"left, wall beside its top four rows", 108, 150, 0, "obj_solid", 116, 122, 1, false, 108, 0},
        {"left, wall beside its bottom row", 108, 150, 0, "obj_solid", 116, 165, 1, false, 108, 0},
        {"left, wall one column beyond", 108, 150, 0, "obj_solid", 117, 140, 1, false, 108, 0},
        {"right, wall at its left", 412, 150, 0, "obj_solid", 388, 140, 1, true, 0, 0},
        {"right, wall at its right", 412, 150, 0, "obj_solid", 420, 140, 1, false, 412, 0},
        {"below the view", 200, 299, 0, nullptr, 0, 0, 1, true, 0, 0},
        {"at vy + 248", 200, 298, 0, nullptr, 0, 0, 1, false, 200, 0},
        {"below the view, only pushing", 200, 299, 0, nullptr, 0, 0, 0, false, 200, 0},
    };
    CInstance* s = Scroller();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(s)[v::candie] = c.candie;
        CInstance* player = Puppet(c.x, c.y);
        At(player).hspeed = c.hspeed;
        if (c.wall) Wall(c.wall, c.wallX, c.wallY);
        Step(s);
        EXPECT_EQ(Count(obj::obj_playerparent), c.dies ? 0 : 1);
        EXPECT_EQ(Count(obj::obj_player_dead), c.dies ? 1 : 0);
        if (!c.dies) {
            EXPECT_EQ(Value(At(player).x).Real(), c.xAfter);
            EXPECT_EQ(Value(At(player).hspeed).Real(), c.hspeedAfter);
        } else {
            EXPECT_EQ(Value(First(obj::obj_player_dead).x).Real(), c.x);
        }
        Clear({obj::obj_playerparent, obj::obj_player_dead, obj::obj_solid, obj::obj_solid_moving});
    }
}

// No barrier while the controller's `barrier` is not 1, nor without a player; a controller set to
// only push kills from its 90th step.
TEST_F(Autoscroll, BarrierOnlyWhileUp) {
    CInstance* s = Scroller();
    At(lc)[v::barrier] = 0;
    CInstance* player = Puppet(40, 400);
    Step(s);
    EXPECT_EQ(Value(At(player).x).Real(), 40);
    EXPECT_EQ(Count(obj::obj_player_dead), 0);
    bi::instance_destroy(Id(player));
    Step(s);  // no player: nothing to hold
    At(lc)[v::barrier] = 1;
    CInstance* late = Make("obj_autoscroll", 100, 100);
    At(late)[v::candie] = 0;
    world.RunEvent(late, kAlarm, 0);
    EXPECT_TRUE(Value(At(late)[v::candie]).Truthy());
    EXPECT_EQ(Num(late, v::candie), 1);
}

// The area makes the scroller once, at its x and gw / 2, with its speeds; each moving axis grows
// by 0.001 a step, away from 0; the camera follows the newest scroller.
TEST_F(Autoscroll, FixedScrollerFromItsArea) {
    CInstance* cam = Make("obj_camera", 0, 0);
    struct Case {
        double hspd, vspd;
    } cases[] = {{0.3, 0}, {-0.3, 0}, {0, 0.2}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hspd) + " " + std::to_string(c.vspd));
        CInstance* area = Make("obj_area_autoscroll", 400, 300);
        EXPECT_EQ(Num(area, v::hspd), 0);
        At(area)[v::hspd] = c.hspd;
        At(area)[v::vspd] = c.vspd;
        CInstance* player = Puppet(400, 300);
        txl::Instance self{nullptr};
        TXL_WITH(Id(player)) TXL_WITH(Id(area)) bi::event_perform({4, obj::obj_playerparent});
        EXPECT_FALSE(bi::instance_exists(Id(area)).Truthy());
        ASSERT_EQ(Count(obj::obj_autoscroll_fixed), 1);
        CInstance* scroller = First(obj::obj_autoscroll_fixed).AsInstance();
        EXPECT_EQ(Value(At(scroller).x).Real(), 400);
        EXPECT_EQ(Value(At(scroller).y).Real(), 160);
        EXPECT_TRUE(At(cam)[v::follow].Get() == Id(scroller));
        for (int n = 0; n < 10; ++n) Step(scroller);
        const double grow = 0.01;
        EXPECT_NEAR(Value(At(scroller).hspeed).Real(), c.hspd + (c.hspd > 0 ? grow : c.hspd < 0 ? -grow : 0), 1e-5);
        EXPECT_NEAR(Value(At(scroller).vspeed).Real(), c.vspd + (c.vspd > 0 ? grow : 0), 1e-5);
        Clear({obj::obj_autoscroll_fixed, obj::obj_lc_player});
    }
    Make("obj_autoscroll_fixed", 0, 0);
    CInstance* newest = Make("obj_autoscroll_fixed", 50, 0);
    EXPECT_TRUE(At(cam)[v::follow].Get() == Id(newest));
}
