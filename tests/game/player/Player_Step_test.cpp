// The player parent's Step: the landing on platforms, the movement script only while gravity is
// on, the bonus end, stun and boost, the cape-flight reset, the room bounds with falling out, the
// grounded flag with the camera's hold, and the idle breathing; and the whole frame in a room.
#include "PlayerWorld.h"

#include <cmath>

using namespace player_test;

namespace {
class PlayerStep : public PlayerWorld {
protected:
    // A player at (100, y) with the sensors' last answer and a motion of its own.
    CInstance* At100(double y, double vspeed) {
        CInstance* p = Player(100, y);
        At(p).vspeed = vspeed;
        return p;
    }
    static void SetCheck(CInstance* p, int check) { txl::Of(At(p)[v::b])[v::check] = check; }
    static CInstance* Camera() { return All(obj::obj_camera).front(); }
};
}  // namespace

// A platform's top row is 100 (it rested there the step before). The feet (row y + 15) sweep
// down by vspeed this frame; they land from less than 5 rows under its top, off a slope, or from
// no lower than its top on one; a ghost floor just above a one-way platform keeps the player off
// it; the moving kind lands the same way.
TEST_F(PlayerStep, LandingOnPlatforms) {
    struct Case {
        const char* platform;
        double y, vspeed;
        bool onSlope, ghost;
        bool lands;
    } cases[] = {
        {"obj_semisolid", 85, 2, false, false, true},          // the feet in its top row
        {"obj_semisolid", 82, 3, false, false, true},          // the band reaches it
        {"obj_semisolid", 82, 1, false, false, false},         // not this frame
        {"obj_semisolid", 89, 0, false, false, true},          // 4 rows under its top: put on top
        {"obj_semisolid", 90, 0, false, false, false},         // 5 rows under: falls through
        {"obj_semisolid", 40, 60, false, false, true},         // a fall faster than it is thick
        {"obj_semisolid", 88, -1, false, false, false},        // rising: no landing
        {"obj_semisolid", 85, 2, false, true, false},          // a ghost floor over it
        {"obj_solid", 88, 1, false, false, true},              // solid terrain is a platform too
        {"obj_semisolid_moving", 88, 1, false, false, true},
        {"obj_semisolid_moving", 85, 2, false, true, true},    // the ghost floor keeps off one-way platforms only
        {"obj_semisolid", 85, 0, true, false, true},           // on a slope, the feet at its top
        {"obj_semisolid", 86, 0, true, false, false},          // on a slope, one row lower
    };
    for (const Case& c : cases) {
        Block(c.platform, 92, 100);
        if (c.ghost) Block("obj_ghostfloor", 92, 84);
        if (c.onSlope) Block("obj_slopeparent", 92, c.y + 16);  // under the feet
        CInstance* p = At100(c.y, c.vspeed);
        At(p)[v::jumping] = 2;
        StepEvent(p);
        const std::string what = std::string(c.platform) + " y " + std::to_string(c.y) + " v " + std::to_string(c.vspeed);
        if (c.lands) {
            EXPECT_EQ(Value(At(p).y).Real(), 84) << what;
            EXPECT_EQ(Value(At(p).vspeed).Real(), 0) << what;
            // (the script then finds no footing through a ghost floor, and falls again)
            if (!c.ghost) EXPECT_EQ(Value(At(p).gravity).Real(), 0) << what;
            EXPECT_EQ(Num(p, v::jumping), 0) << what;  // the landing reset ran
        } else {
            EXPECT_EQ(Value(At(p).y).Real(), c.y) << what;
        }
        Clear({obj::obj_playerparent, obj::obj_semisolid, obj::obj_semisolid_moving, obj::obj_ghostfloor,
               obj::obj_slopeparent});
    }
}

// Without gravity the player neither lands nor obeys input nor gets gravity from the script.
TEST_F(PlayerStep, NoGravityNoLandingNoScript) {
    Block("obj_semisolid", 92, 100);
    CInstance* p = At100(85, 2);
    At(p)[v::gravity_enable] = false;
    At(p)[v::jumping] = 2;
    Hold({kRight, kJump});
    StepEvent(p);
    EXPECT_EQ(Value(At(p).y).Real(), 85);
    EXPECT_EQ(Value(At(p).vspeed).Real(), 2);
    EXPECT_EQ(Value(At(p).hspeed).Real(), 0);
    EXPECT_EQ(Value(At(p).gravity).Real(), 0);
    EXPECT_EQ(Num(p, v::jumping), 2);
}

// Bonus end, stun and control; the boost lasts only at full running speed; the cape flight ends
// on the ground.
TEST_F(PlayerStep, ControlBoostAndFlight) {
    struct Case {
        double cleared, timer, stun;
        bool jingle;
        double expectCleared, expectTimer, expectStun, expectAlarm4;
        bool expectControl;
    } cases[] = {
        {0, 0, 0, false, 0, 0, 0, -1, true},
        {0, 0, 3, false, 0, 0, 2, -1, false},
        {1, 0, 3, false, 1, 1000.0 / 60, 3, -1, false},            // no stun count while cleared
        {1, 2677, 0, false, 1, 2677 + 1000.0 / 60, 0, -1, false},  // the jingle never played
        {1, 2670, 0, true, 2, 2670 + 1000.0 / 60, 0, 220, false},
        {1, 2600, 0, true, 1, 2600 + 1000.0 / 60, 0, -1, false},
    };
    for (const Case& c : cases) {
        if (c.jingle) bi::audio_play_sound({15, 0, false});
        CInstance* p = At100(100, 0);
        txl::Instance s = At(p);
        s[v::gravity_enable] = false;
        s[v::cleared] = c.cleared;
        s[v::timer] = c.timer;
        s[v::stun] = c.stun;
        s[v::crouch] = true;
        StepEvent(p);
        EXPECT_EQ(Num(p, v::cleared), c.expectCleared) << c.cleared << " " << c.timer;
        EXPECT_DOUBLE_EQ(Num(p, v::timer), c.expectTimer) << c.cleared << " " << c.timer;
        EXPECT_EQ(Num(p, v::stun), c.expectStun);
        EXPECT_EQ(Value(s.alarm[4]).Real(), c.expectAlarm4);
        EXPECT_EQ(Value(s[v::control_enable]).Truthy(), c.expectControl) << c.cleared << " " << c.stun;
        if (c.cleared == 1) EXPECT_EQ(Num(p, v::crouch), 0);
        bi::audio_stop_all();
        Clear({obj::obj_playerparent});
    }

    struct Boost {
        double boostme, hspeed, expect;
    } boosts[] = {{5, 3, 4}, {5, -3.5, 4}, {5, 2.9, 0}, {0, 3, 0}};
    for (const Boost& b : boosts) {
        CInstance* p = At100(100, 0);
        At(p)[v::gravity_enable] = false;
        At(p)[v::boostme] = b.boostme;
        At(p).hspeed = b.hspeed;
        StepEvent(p);
        EXPECT_EQ(Num(p, v::boostme), b.expect) << b.boostme << " " << b.hspeed;
        Clear({obj::obj_playerparent});
    }

    struct Flight {
        int state;
        double fly, expectFlying, expectFly;
    } flights[] = {{0, -3, 0, 0}, {1, 12, 0, 12}, {2, -3, 1, -3}};
    for (const Flight& f : flights) {
        CInstance* p = At100(100, 0);
        txl::Instance s = At(p);
        s[v::gravity_enable] = false;
        s[v::state] = bi::int64(f.state);
        s[v::flying] = 1;
        s[v::flytiming] = 7;
        s[v::fly] = f.fly;
        StepEvent(p);
        EXPECT_EQ(Num(p, v::flying), f.expectFlying) << f.state;
        EXPECT_EQ(Num(p, v::flytiming), f.expectFlying == 0 ? 0 : 7) << f.state;
        EXPECT_EQ(Num(p, v::fly), f.expectFly) << f.state;
        Clear({obj::obj_playerparent});
    }
}

// The grounded flag from the bottom sensor or a slope, and the camera's hold: fixed in the air,
// free standing or climbing. A swimmer's camera is free by the end of the step: here the swim ends
// with no water about (and in water the last phase frees it).
TEST_F(PlayerStep, GroundedFlagAndCameraHold) {
    struct Case {
        int check, state;
        bool swimming;
        bool expectGrounded, expectFixed;
    } cases[] = {
        {1, 0, false, true, false}, {0, 2, false, false, true}, {0, 3, false, false, false},
        {1, 0, true, true, false},  {0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        CInstance* p = At100(100, 0);
        txl::Instance s = At(p);
        s[v::gravity_enable] = false;
        s[v::state] = bi::int64(c.state);
        s[v::swimming] = c.swimming;
        SetCheck(p, c.check);
        StepEvent(p);
        EXPECT_EQ(Value(s[v::_grounded]).Truthy(), c.expectGrounded) << c.check << " " << c.state << " " << c.swimming;
        EXPECT_EQ(Value(At(Camera())[v::fixed]).Truthy(), c.expectFixed) << c.check << " " << c.state << " " << c.swimming;
        Clear({obj::obj_playerparent, obj::obj_camera});
    }
}

// Far above the room the player is held at -96 each step and is never grounded there.
TEST_F(PlayerStep, HeldAtTheTop) {
    CInstance* p = At100(-500, 0);
    At(p)[v::gravity_enable] = false;
    SetCheck(p, 1);
    for (int step = 0; step < 2; ++step) {
        StepEvent(p);
        EXPECT_EQ(Value(At(p).y).Real(), -96);
        EXPECT_FALSE(Value(At(p)[v::_grounded]).Truthy());
        At(p).y = -97;
    }
}

// Out of the bottom alone: the dying player in its place. With a partner: only this one goes, the
// camera follows the player nearest to it, and the partner takes over with control and gravity.
TEST_F(PlayerStep, FallingOutOfTheRoom) {
    const double below = txl::BuiltinGlobal(v::room_height).Real() + 18;  // the box's bottom 33 rows under
    CInstance* alone = At100(below, 2);
    StepEvent(alone);
    EXPECT_FALSE(Alive(alone));
    std::vector<CInstance*> dead = All(obj::obj_player_dead);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(Value(At(dead[0]).x).Real(), 100);
    EXPECT_EQ(Value(At(dead[0]).y).Real(), below);
    Clear({obj::obj_player_dead, obj::obj_camera});

    CInstance* still = At100(below - 1, 0);  // 32 rows under: still in
    StepEvent(still);
    EXPECT_TRUE(Alive(still));
    EXPECT_TRUE(All(obj::obj_player_dead).empty());
    Clear({obj::obj_playerparent, obj::obj_camera});

    CInstance* falling = At100(below, 2);
    CInstance* partner = Player(300, 100);
    txl::Instance q = At(partner);
    q[player::kChar] = 3;
    q[v::mode] = 0;
    q[v::gravity_enable] = false;
    q[v::control_enable] = false;
    G[v::player] = 0;
    At(Camera())[v::follow] = Id(falling);
    StepEvent(falling);
    EXPECT_FALSE(Alive(falling));
    EXPECT_TRUE(Alive(partner));
    EXPECT_TRUE(All(obj::obj_player_dead).empty());
    EXPECT_EQ(Value(At(Camera())[v::follow]), Id(partner));
    EXPECT_EQ(Value(G[v::player]).Real(), 3);
    EXPECT_TRUE(Value(q[v::gravity_enable]).Truthy());
    EXPECT_TRUE(Value(q[v::control_enable]).Truthy());
    EXPECT_EQ(Num(partner, v::mode), 2);
}

// Standing still the drawn size breathes between 0.975 and 1.025 with the clock; otherwise it is 1.
TEST_F(PlayerStep, IdleBreathing) {
    Block("obj_solid", 60, 100, 96, 16);
    struct Case {
        double hspeed;
        bool breathes;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        CInstance* p = At100(84, 0);
        At(p).hspeed = c.hspeed;
        StepEvent(p);
        const double now = txl::BuiltinGlobal(v::current_time).Real();
        const double scale = Num(p, v::scale);
        if (c.breathes) {
            EXPECT_NEAR(scale, 1 + std::sin(now / 375) / 40, 1e-3);
            EXPECT_GE(scale, 0.975);
            EXPECT_LE(scale, 1.025);
        } else {
            EXPECT_EQ(scale, 1);
        }
        Clear({obj::obj_playerparent});
    }
}

// A room with a floor, a one-way platform and a slope, run frame by frame: dropped above the floor
// or the platform, the player falls, lands and stands there; put on the slope it stands there;
// grounded each time, with the camera free.
TEST_F(PlayerStep, FallsAndStandsInARoom) {
    Block("obj_solid", 0, 200, 160, 16);
    Block("obj_semisolid", 200, 150, 64, 16);
    CInstance* slope = Block("obj_slopeparent", 300, 180, 32, 16);
    txl::Instance s = At(slope);
    s[v::slope_x1] = 0;
    s[v::slope_x2] = 32;
    s[v::slope_y1] = 0;
    s[v::slope_y2] = 0;
    struct Case {
        double x, y, expectY;
    } cases[] = {{80, 120, 184}, {232, 60, 134}, {316, 164, 164}};  // on the slope: placed on it
    for (const Case& c : cases) {
        CInstance* p = Player(c.x, c.y);
        world.Step(60);
        EXPECT_EQ(Value(At(p).y).Real(), c.expectY) << c.x;
        EXPECT_EQ(Value(At(p).vspeed).Real(), 0) << c.x;
        EXPECT_EQ(Num(p, v::state), 0) << c.x;
        EXPECT_TRUE(Value(At(p)[v::_grounded]).Truthy()) << c.x;
        EXPECT_FALSE(Value(At(Camera())[v::fixed]).Truthy()) << c.x;
        Clear({obj::obj_playerparent, obj::obj_camera});
    }
}
