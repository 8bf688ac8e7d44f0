// The camera: the target it sets (clamped to the room, held vertically by the lock), the snap and
// the easing, the follow target's kinds, the shake and its length, and its two random draws a step.
#include "LevelWorld.h"

#include <cmath>

using namespace level_test;

namespace {
using Camera = LevelWorld;

// A camera at (0, 0) follows the puppet at (px, 300) in `room` for a first step; then the puppet
// goes to (px, y), the camera's state is set, and one more End Step with the snap on gives the
// target. In the wide room the first step puts the view's middle line on row 300.
struct TargetCase {
    const char* name;
    const char* room;
    double px, y;
    bool grounded, fixed;
    double scroll;  // scroll_y
    double targetX, targetY;
};
const TargetCase kTargets[] = {
    {"centred", "rm_lc_wide", 500, 300, true, true, 0, 340, 180},
    {"left edge: never negative", "rm_lc_wide", 50, 300, true, true, 0, 0, 180},
    {"right edge", "rm_lc_wide", 990, 300, true, true, 0, 680, 180},
    {"narrower room: the right edges meet", "rm_lc_narrow", 100, 120, true, true, 0, -64, 0},
    {"narrower room, far right", "rm_lc_narrow", 250, 120, true, true, 0, -64, 0},
    {"jump above the middle: held", "rm_lc_wide", 500, 200, false, true, 0, 340, 180},
    {"standing above the middle: up", "rm_lc_wide", 500, 200, true, true, 0, 340, 80},
    {"falling below the middle: down at once", "rm_lc_wide", 500, 350, false, true, 0, 340, 230},
    {"on the middle line: held", "rm_lc_wide", 500, 300, false, true, 0, 340, 180},
    {"lock off: centred", "rm_lc_wide", 500, 200, false, false, 0, 340, 80},
    {"one-shot scroll", "rm_lc_wide", 500, 200, false, true, 1, 340, 80},
    {"bottom of the room", "rm_lc_wide", 500, 470, false, true, 0, 340, 240},
};

TEST_F(Camera, TargetsTheFollowedPlayerInsideTheRoom) {
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(c.name);
        Goto(c.room);
        CInstance* player = Puppet(c.px, 300);
        CInstance* camera = Make("obj_camera", 0, 0);
        At(camera)[v::follow] = Id(player);
        world.Step(1);
        At(player).y = c.y;
        At(player)[v::_grounded] = c.grounded;
        At(camera)[v::fixed] = c.fixed;
        At(camera)[v::scroll_y] = c.scroll;
        At(camera)[v::CAM_SMOOTH] = 1;
        EndStep(camera);
        EXPECT_DOUBLE_EQ(At(camera)[v::targetX].Get().Real(), c.targetX);
        EXPECT_DOUBLE_EQ(At(camera)[v::targetY].Get().Real(), c.targetY);
        EXPECT_DOUBLE_EQ(G[v::gx].Get().Real(), c.targetX);
        EXPECT_DOUBLE_EQ(G[v::gy].Get().Real(), c.targetY);
        EXPECT_FALSE(Value(At(camera)[v::scroll_y]).Truthy());
        // View 0 shows this camera where gx and gy say, at the view's size.
        const Value view = bi::view_get_camera(0);
        EXPECT_TRUE(view == At(camera)[v::camera]);
        EXPECT_DOUBLE_EQ(bi::camera_get_view_x(view).Real(), c.targetX);
        EXPECT_DOUBLE_EQ(bi::camera_get_view_y(view).Real(), c.targetY);
        EXPECT_EQ(bi::camera_get_view_width(view).Real(), 320);
        bi::instance_destroy(Id(camera));
        bi::instance_destroy(Id(player));
    }
}

// Right after creation the view snaps onto the target, wherever the camera began; once the
// snapping phase is over it covers a fifth of the distance a step.
// The camera object's engine camera and copy surface go with it when its room ends, the object
// asleep as a death leaves it: a camera made by script code lives until it is destroyed, and
// each level kept one of each for the rest of the game.
TEST_F(Camera, ItsCameraAndSurfaceGoWithItsRoom) {
    Goto("rm_lc_wide");
    CInstance* camera = Make("obj_camera", 0, 0);
    world.Step(1);
    const Value made = At(camera)[v::camera], copy = At(camera)[v::surf];
    ASSERT_TRUE(bi::surface_exists(copy).Truthy());
    ASSERT_EQ(bi::camera_get_view_width(made).Real(), 320);
    bi::instance_deactivate_object(Id(camera));
    Goto("rm_lc_narrow");
    EXPECT_FALSE(bi::surface_exists(copy).Truthy());
    EXPECT_EQ(bi::camera_get_view_width(made).Real(), -1);  // no such camera
}

TEST_F(Camera, SnapsFirstThenEasesByAFifth) {
    Goto("rm_lc_wide");
    CInstance* player = Puppet(500, 300);
    CInstance* camera = Make("obj_camera", 900, 10);
    At(camera)[v::follow] = Id(player);
    EXPECT_EQ(G[v::gx].Get().Real(), 900);  // published at creation
    world.Step(1);
    EXPECT_DOUBLE_EQ(G[v::gx].Get().Real(), 340);
    EXPECT_DOUBLE_EQ(G[v::gy].Get().Real(), 180);
    EXPECT_EQ(At(camera)[v::CAM_SMOOTH].Get().Real(), 1);
    world.Step(9);
    EXPECT_DOUBLE_EQ(At(camera)[v::CAM_SMOOTH].Get().Real(), 0.2);
    At(player).x = 600;
    world.Step(1);
    EXPECT_NEAR(G[v::gx].Get().Real(), 360, 1e-3);  // the engine camera keeps single precision
    EXPECT_NEAR(At(camera)[v::cam_x].Get().Real(), 360, 1e-3);
    EXPECT_EQ(At(camera)[v::scale].Get().Real(), 0.5);
    EXPECT_EQ(At(camera)[v::scale_w].Get().Real(), 320);
}

// `follow` as an instance, as an object (its first instance) or as nothing: then the view stays.
TEST_F(Camera, FollowsAnInstanceAnObjectOrNothing) {
    Goto("rm_lc_wide");
    CInstance* first = Make("obj_followme", 300, 240);
    Make("obj_followme", 800, 240);
    CInstance* camera = Make("obj_camera", 0, 0);
    world.Step(1);  // follows the object obj_followme from Create
    EXPECT_DOUBLE_EQ(At(camera)[v::targetX].Get().Real(), 140);
    EXPECT_DOUBLE_EQ(At(camera)[v::targetY].Get().Real(), 120);  // no player: no lock
    At(camera)[v::follow] = Id(first);
    At(first).x = 400;
    world.Step(1);
    EXPECT_DOUBLE_EQ(G[v::gx].Get().Real(), 240);
    At(camera)[v::follow] = kNoone;
    At(first).x = 700;
    world.Step(1);
    EXPECT_DOUBLE_EQ(G[v::gx].Get().Real(), 240);
    EXPECT_DOUBLE_EQ(At(camera)[v::targetX].Get().Real(), 240);
    EXPECT_EQ(At(camera)[v::scale].Get().Real(), 0.5);  // from the earlier steps only
}

// User event 15 picks a placed target first, then the level-clear walk-off, else nothing.
TEST_F(Camera, RetargetsToThePlacedTargetThenTheWalkOff) {
    CInstance* camera = Make("obj_camera", 0, 0);
    UserEvent(camera, 15);
    EXPECT_EQ(At(camera)[v::follow].Get().Real(), kNoone);
    CInstance* walkoff = Make("obj_player_clear", 10, 10);
    UserEvent(camera, 15);
    EXPECT_EQ(At(camera)[v::follow].Get().Real(), world.ObjectIndex("obj_player_clear"));
    Make("obj_followme", 10, 10);
    UserEvent(camera, 15);
    EXPECT_EQ(At(camera)[v::follow].Get().Real(), world.ObjectIndex("obj_followme"));
    bi::instance_destroy(Id(walkoff));
}

// A shake only with the setting; 7.5 down by 0.1 a step lasts 76 steps: the last of them starts
// from about 1e-14, which is still above 0, and leaves about -0.1.
TEST_F(Camera, ShakesOnlyWhenTheSettingAllowsForSeventySixSteps) {
    CInstance* camera = Make("obj_camera", 0, 0);
    G[v::shakes] = false;
    UserEvent(camera, 1);
    EXPECT_EQ(At(camera)[v::shakeValue].Get().Real(), 0);
    G[v::shakes] = true;
    UserEvent(camera, 1);
    EXPECT_EQ(At(camera)[v::shakeValue].Get().Real(), 7.5);
    int steps = 0;
    while (At(camera)[v::shakeValue].Get().Real() > 0 && steps < 200) {
        EndStep(camera);
        ++steps;
    }
    EXPECT_EQ(steps, 76);
    EXPECT_NEAR(At(camera)[v::shakeValue].Get().Real(), -0.1, 1e-9);
}

// Every End Step of every camera takes two numbers of the game's random sequence, a shake or not.
TEST_F(Camera, TakesTwoRandomNumbersEveryEndStep) {
    for (int cameras : {1, 2}) {
        SCOPED_TRACE(cameras);
        std::vector<CInstance*> made;
        for (int i = 0; i < cameras; ++i) made.push_back(Make("obj_camera", 0, 0));
        bi::random_set_seed(77);
        world.Step(3);
        const double after = bi::random(1).Real();
        bi::random_set_seed(77);
        for (int i = 0; i < 2 * 3 * cameras; ++i) bi::random_range({-1, 1});
        EXPECT_EQ(bi::random(1).Real(), after);
        for (CInstance* c : made) bi::instance_destroy(Id(c));
    }
}
}  // namespace
