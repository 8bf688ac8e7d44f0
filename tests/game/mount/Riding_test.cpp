// Riding: the ridden mount stands on its rider (or on the object standing in for the rider during
// a warp, a door or the level-clear walk), reads the tongue key and picks its pose by the rider's
// state; idle and runaway mounts keep their own depth.
#include "MountWorld.h"

#include <cmath>

using namespace mount_test;

namespace {
class Riding : public MountWorld {};
}  // namespace

// On its rider: a pixel below, at its depth, the rider hidden with the riding mask and busy hands.
TEST_F(Riding, ARiddenMountStandsOnItsRiderAndHidesIt) {
    struct Case {
        double x, y, depth;
    } cases[] = {{120.5, 150, -7}, {40, 60.25, 3}};
    for (const Case& c : cases) {
        CInstance* rider = Rider(c.x, c.y);
        At(rider).depth = c.depth;
        CInstance* m = Ridden(rider);
        EXPECT_EQ(Real(At(m).x), c.x);
        EXPECT_EQ(Real(At(m).y), c.y + 1);
        EXPECT_EQ(Real(At(m).depth), c.depth);
        EXPECT_FALSE(Value(At(rider).visible).Truthy());
        EXPECT_EQ(Var(rider, v::holding), 99);
        EXPECT_EQ(Real(At(rider).mask_index), 898);
        ClearMount();
    }
}

// Idle and runaway mounts end their step at depth -2.
TEST_F(Riding, IdleAndRunawayMountsKeepDepthMinusTwo) {
    for (int state : {kIdle, kRunaway}) {
        CInstance* m = Mount(100, 100);
        At(m)[v::state] = bi::int64(state);
        At(m).depth = 12;
        Perform(m, kStep, kEndStep);
        EXPECT_EQ(Real(At(m).depth), -2) << state;
        ClearMount();
    }
}

// The tongue key starts a tongue action only with nothing going on, physics and controls on and
// an empty mouth (a full one is spat, standing: raised); "up" or a jump the step before aims it
// up, unless the rider crouches.
TEST_F(Riding, TheTongueKeyStartsALickAimedByUpAirAndCrouch) {
    struct Case {
        bool full;
        double licking;
        bool gravity, control, up, airborne, crouch;
        bool starts;
        double locked;
    } cases[] = {
        {false, 0, true, true, false, false, false, true, 2},  {false, 0, true, true, true, false, false, true, 1},
        {false, 0, true, true, true, false, true, true, 2},    {false, 0, true, true, false, true, false, true, 1},
        {false, 0, true, true, false, true, true, true, 2},    {false, 1, true, true, false, false, false, false, 0},
        {false, 0, false, true, false, false, false, false, 0}, {false, 0, true, false, false, false, false, false, 0},
        {true, 0, true, true, true, false, false, false, 1},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* rider = Rider(100, 100);
        CInstance* m = Ridden(rider);
        if (c.airborne) {
            At(rider)[v::state] = 2;
            world.Step(1);
        }
        At(rider)[v::crouch] = c.crouch;
        At(rider)[v::gravity_enable] = c.gravity;
        At(rider)[v::control_enable] = c.control;
        At(m)[v::licking] = c.licking;
        At(m)[v::mouthholder] = c.full ? double(obj::obj_shell_kicked) : kNoone;
        At(m)[v::mouthsprite] = c.full ? 1276 : kNoone;
        At(m)[v::anim] = 1;
        if (c.up) IO_PostKeyDown(kUpKey, false);
        Press(kTongueKey);
        IO_PostKeyUp(kUpKey);
        EXPECT_EQ(Playing(kTongueSound), c.starts) << label;
        EXPECT_EQ(Playing(kSpitSound), c.full) << label;
        EXPECT_EQ(Var(m, v::licking), c.starts || c.full ? 1 : c.licking) << label;
        EXPECT_EQ(Real(At(m).alarm[0]) == 5, c.starts) << label;
        EXPECT_EQ(Var(m, v::locked), c.locked) << label;
        if (c.starts) EXPECT_EQ(Var(m, v::anim), 0) << label;
        Clear({obj::obj_shell_kicked});
        ClearMount();
    }
}

// The pose by the tongue action, then by the rider's crouch and state; m_ypos is 1 only on the
// raised frames of the two walking sprites. kAny: left as it was.
TEST_F(Riding, ThePoseFollowsTheTongueAndTheRidersState) {
    struct Case {
        double licking, locked, anim;
        bool crouch, sliding;
        double state, hspeed, vspeed, inice;
        bool full;
        double index;  // the mount's frame before the step
        double sprite, speed, frame, ypos;
    } cases[] = {
        {1, 1, 0, false, false, 0, 0, 0, 0, false, 0, kTongueRaised, 0, 0, 0},
        {1, 1, 0, false, false, 2, 0, -2, 0, false, 0, kTongueRaised, 0, 1, 0},
        {1, 1, 0, false, false, 2, 0, 2, 0, false, 0, kTongueRaised, 0, 2, 0},
        {1, 2, 1, true, false, 0, 0, 0, 0, false, 0, kTongueLevel, 0, 1, 0},
        {0, 2, 0, true, false, 1, 2, 0, 0, false, 1, kIdleSprite, 0, 0, 0},
        {0, 2, 0, false, true, 0, 0, 0, 0, true, 1, kIdleSprite, 0, 2, 0},
        {0, 0, 0, false, false, 0, 0, 0, 0, false, 1, 1561, 0, 0, 0},
        {0, 0, 0, false, false, 0, 0, 0, 0, true, 1, 1553, 0, 0, 0},
        {0, 0, 0, false, false, 1, 3, 0, 0, false, 0, 1561, 0.4, kAny, kAny},
        {0, 0, 0, false, false, 1, -3, 0, 1, true, 0, 1553, 0.66, kAny, kAny},
        {0, 0, 0, false, false, 1, 0, 0, 1, false, 0, 1561, 0.26, kAny, kAny},
        {0, 0, 0, false, false, 1, 0, 0, 0, false, 1, 1561, 0, 1, 1},
        {0, 0, 0, false, false, 1, 0, 0, 0, true, 1, 1553, 0, 1, 1},
        {0, 0, 0, false, false, 2, 0, -1, 0, false, 1, 1556, 0, 0, 0},
        {0, 0, 0, false, false, 2, 0, 1, 0, true, 0, 1550, 0, 1, 0},
        {0, 0, 0, false, false, 2, 0, 0, 0, false, 0, 1556, 0, 1, 0},
        {0, 0, 0, false, false, 3, 0, 0, 0, false, 1, 1560, kAny, 1, 0},
        {2, 0, 0, false, false, 0, 0, 0, 0, false, 1, 1560, kAny, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* rider = Rider(100, 100);
        CInstance* m = Ridden(rider);
        At(rider)[v::state] = c.state;
        At(rider)[v::crouch] = c.crouch;
        At(rider)[v::sliding] = c.sliding;
        At(rider)[v::inice] = c.inice;
        At(rider).hspeed = c.hspeed;
        At(rider).vspeed = c.vspeed;
        At(m)[v::licking] = c.licking;
        At(m)[v::locked] = c.locked;
        At(m)[v::anim] = c.anim;
        At(m)[v::mouthholder] = c.full ? double(obj::obj_shell_kicked) : kNoone;
        At(m).sprite_index = 1560;
        At(m).image_speed = 0.5;
        At(m).image_index = c.index;
        Perform(m, kStep, kEndStep);
        EXPECT_EQ(Real(At(m).sprite_index), c.sprite) << label;
        if (!std::isnan(c.speed)) EXPECT_NEAR(Real(At(m).image_speed), c.speed, 1e-6) << label;
        if (!std::isnan(c.frame)) EXPECT_EQ(Real(At(m).image_index), c.frame) << label;
        if (!std::isnan(c.ypos)) EXPECT_EQ(Var(m, v::m_ypos), c.ypos) << label;
        ClearMount();
    }
}

// Without the player, the mount follows the first stand-in there is, hides it, takes its depth
// and picks the pipe, walk or air pose; with only the door one it keeps its pose.
TEST_F(Riding, WithoutThePlayerItFollowsTheStandIn) {
    struct Case {
        const char* object;
        double hspeed, vspeed;
        bool full;
        double depth, sprite, speed, frame, anim2;
    } cases[] = {
        {"obj_player_warp", 0, 0, false, 10, 1561, 0.2, kAny, 0},
        {"obj_player_warp", 0, 1, true, 11, 1552, 0, 0, 0},
        {"obj_player_door", 0, 0, false, -5, 1560, 0.5, 1, 0},
        {"obj_player_clear", 0, 0, false, -5, 1561, 0, 0, 0},
        {"obj_player_clear", 1.5, 0, true, -5, 1553, 0.265, kAny, 0.265},
        {"obj_player_clear", 0, -2, false, -5, 1556, 0, 0, 0},
        {"obj_player_clear", -3, 2, true, -5, 1550, 0, 1, 0.465},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* standIn = world.Create(60, 80, c.object);
        At(standIn).hspeed = c.hspeed;
        At(standIn).vspeed = c.vspeed;
        CInstance* m = Mount(10, 10);
        At(m)[v::state] = bi::int64(kRidden);
        At(m)[v::mouthholder] = c.full ? double(obj::obj_shell_kicked) : kNoone;
        At(m).sprite_index = 1560;
        At(m).image_speed = 0.5;
        At(m).image_index = 1;
        Perform(m, kStep, kEndStep);
        EXPECT_EQ(Real(At(m).x), 60) << label;
        EXPECT_EQ(Real(At(m).y), 80) << label;
        EXPECT_FALSE(Value(At(standIn).visible).Truthy()) << label;
        EXPECT_EQ(Real(At(m).depth), c.depth) << label;
        EXPECT_EQ(Real(At(m).sprite_index), c.sprite) << label;
        EXPECT_NEAR(Real(At(m).image_speed), c.speed, 1e-6) << label;
        if (!std::isnan(c.frame)) EXPECT_EQ(Real(At(m).image_index), c.frame) << label;
        EXPECT_NEAR(Var(m, v::anim2), c.anim2, 1e-9) << label;
        Clear({obj::obj_player_warp, obj::obj_player_door, obj::obj_player_clear});
        ClearMount();
    }
}
