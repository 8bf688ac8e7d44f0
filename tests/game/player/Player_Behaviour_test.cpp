// The movement script on foot and in the air: the grace after leaving the ground, the speed caps,
// jumps (the speed bonus, spin, carrying, riding, the floater's take-off), walking with its grip
// on ice and on the steepest slopes, gravity, the climb and slide starts, the cape and the slow
// falls.
#include "PlayerWorld.h"

#include <string>

using namespace player_test;

namespace {
constexpr double kJumpLaunch = 4.9675, kSpinLaunch = 4.5625;

class Behaviour : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::mount] = 0;
        G[v::player] = 0;
        Clear({obj::obj_cape_fly, obj::obj_iceparent, obj::obj_slope_steeper_l, obj::obj_slope_steeper_r, obj::obj_climb,
               obj::obj_escalatorparent, obj::obj_slopeparent_ceiling, obj::obj_ghostfloor});
    }
    void TearDown() override {
        bi::audio_stop_all();
        PlayerWorld::TearDown();
    }
    // A player standing on a one-way floor (its top row 100), landed: gravity off.
    CInstance* Standing() {
        Block("obj_semisolid", 60, 100, 96, 16);
        return Player(100, 84);
    }
    // A player in the air, well past the grace.
    CInstance* Airborne(double vspeed) {
        CInstance* p = Player(100, 84);
        At(p)[v::state] = bi::int64(2);
        At(p)[v::delay] = 10;
        At(p).vspeed = vspeed;
        return p;
    }
    void Reset() {
        Clear({obj::obj_playerparent, obj::obj_semisolid, obj::obj_slopeparent, obj::obj_cape_fly, obj::obj_iceparent,
               obj::obj_slope_steeper_l, obj::obj_slope_steeper_r, obj::obj_climb, obj::obj_escalatorparent,
               obj::obj_slopeparent_ceiling});
        bi::audio_stop_all();
        G[v::mount] = 0;
        G[v::player] = 0;
        G[v::powerup] = 0;
        Hold({});
    }
    static bool Playing(int sound) { return bi::audio_is_playing(sound).Truthy(); }
};
}  // namespace

// Off an edge the state keeps its ground value for four steps and turns to the air on the fifth;
// gravity applies from the first; a jump pressed within the four steps still starts.
TEST_F(Behaviour, GraceAfterLeavingTheGround) {
    CInstance* p = Player(100, 84);
    At(p)[v::state] = bi::int64(1);
    At(p).hspeed = 1;
    for (int step = 1; step <= 5; ++step) {
        Behave(p);
        EXPECT_EQ(Num(p, v::state), step <= 4 ? 1 : 2) << step;
        EXPECT_EQ(Num(p, v::delay), step);
        EXPECT_EQ(Value(At(p).gravity).Real(), 0.375) << step;
    }
    Reset();
    CInstance* q = Player(100, 84);
    At(q)[v::state] = bi::int64(1);
    for (int step = 1; step <= 3; ++step) Behave(q);
    Hold({kJump});
    Behave(q);
    EXPECT_EQ(Num(q, v::state), 2);
    EXPECT_EQ(Num(q, v::jumping), 1);
    EXPECT_FLOAT_EQ(Value(At(q).vspeed).Real(), -kJumpLaunch);
}

// The speed cap: walking, running, a full meter, a boost on it; a flight keeps its cap.
TEST_F(Behaviour, SpeedCaps) {
    struct Case {
        bool runHeld, run;
        double boostme, flying, expect;
    } cases[] = {{false, true, 5, 0, 1.25}, {true, false, 5, 0, 2.25}, {true, true, 0, 0, 3.0},
                 {true, true, 5, 0, 4.5},   {true, true, 5, 1, 9},     {false, false, 0, 1, 1.25}};
    for (const Case& c : cases) {
        CInstance* p = Standing();
        At(p)[v::run] = c.run;
        At(p)[v::boostme] = c.boostme;
        At(p)[v::flying] = c.flying;
        At(p)[v::hspeedmax] = 9;
        if (c.runHeld) Hold({kRun});
        Behave(p);
        EXPECT_EQ(Num(p, v::hspeedmax), c.expect) << c.runHeld << c.run << " " << c.boostme << " " << c.flying;
        Reset();
    }
}

// Jumps from the ground: the launch less the speed bonus (|hspeed| x 15/56 at run speed, x 15/112
// below it), the spin jump, a carried object's plain jump, and the refusals.
TEST_F(Behaviour, JumpStarts) {
    struct Case {
        const char* what;
        std::initializer_list<Action> held;
        double hspeed;
        int state;
        double jumping, holding;
        bool ceiling;
        double expectVspeed, expectJumpstyle;
        int sound;
    } cases[] = {
        {"standstill", {kJump}, 0, 0, 0, 0, false, -kJumpLaunch, 0, 128},
        {"at run speed", {kJump}, 3, 1, 0, 0, false, -kJumpLaunch - 3 * 15.0 / 56, 0, 128},
        {"exactly run speed", {kJump}, 2.25, 1, 0, 0, false, -kJumpLaunch - 2.25 * 15.0 / 56, 0, 128},
        {"just below run speed", {kJump}, 2.2499, 1, 0, 0, false, -kJumpLaunch - 2.2499 * 15.0 / 112, 0, 128},
        {"walking", {kJump}, -1.25, 1, 0, 0, false, -kJumpLaunch - 1.25 * 15.0 / 112, 0, 128},
        {"spin", {kSpin}, 0, 0, 0, 0, false, -kSpinLaunch, 1, 1011},
        {"jump pressed with spin", {kJump, kSpin}, 0, 0, 0, 0, false, -kSpinLaunch, 1, 1011},
        {"spin carrying", {kSpin}, 0, 0, 0, 1, false, -kJumpLaunch, 0, 128},
        {"in the air", {kJump}, 0, 2, 0, 0, false, 0, 0, -1},
        {"jump under way", {kJump}, 0, 0, 2, 0, false, 0, 0, -1},
        {"ceiling slope on the head", {kJump}, 0, 0, 0, 0, true, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CInstance* p = Player(100, 84);  // in the grace, so the state is as given
        At(p)[v::delay] = 1;
        At(p)[v::state] = bi::int64(c.state);
        At(p)[v::jumping] = c.jumping;
        At(p)[v::holding] = c.holding;
        At(p).hspeed = c.hspeed;
        if (c.ceiling) Block("obj_ceiling_slope_steep_r", 92, 76);
        Hold(c.held);
        Behave(p);
        EXPECT_FLOAT_EQ(Value(At(p).vspeed).Real(), c.expectVspeed) << c.what;
        EXPECT_EQ(Num(p, v::jumpstyle), c.expectJumpstyle) << c.what;
        if (c.sound >= 0) {
            EXPECT_TRUE(Playing(c.sound)) << c.what;
            EXPECT_EQ(Num(p, v::state), 2) << c.what;
            EXPECT_EQ(Num(p, v::jumping), 1) << c.what;
        } else {
            EXPECT_FALSE(Playing(128) || Playing(1011)) << c.what;
        }
        Reset();
    }
}

// A held button never starts a second jump; letting go ends the held part.
TEST_F(Behaviour, HeldButtonsAndRelease) {
    CInstance* p = Player(100, 84);
    At(p)[v::delay] = 1;
    Hold({kJump});
    Hold({kJump});  // held since the last check: not pressed
    Behave(p);
    EXPECT_EQ(Num(p, v::jumping), 0);
    EXPECT_EQ(Value(At(p).vspeed).Real(), 0);

    At(p)[v::jumping] = 1;
    At(p).vspeed = -3;
    Hold({});
    Behave(p);
    EXPECT_EQ(Num(p, v::jumping), 2);
}

// Riding the mount, spin leaps off at any moment: on the ground with the spin sound, backwards
// and as a spin jump; in the air with the jump sound, the style unchanged; the floater running
// takes off without a bonus.
TEST_F(Behaviour, RiderAndFloaterJumps) {
    struct Case {
        const char* what;
        double mount, holding, player;
        bool run;
        int state;
        double jumping, hspeed;
        double expectVspeed, expectHspeed, expectJumpstyle, expectFlying;
        int sound;
    } cases[] = {
        {"rider on the ground", 1, 99, 0, false, 0, 0, 2, -kSpinLaunch - 15.0 / 112, -1, 1, 0, 1011},
        {"rider in the air", 1, 99, 0, false, 2, 2, 0.5, -kJumpLaunch - 0.5 * 15.0 / 112, 0.5, 0, 0, 128},
        {"floater running", 0, 0, 3, true, 0, 0, 3, -kJumpLaunch, 3, 0, 1, 128},
        {"hero running", 0, 0, 0, true, 0, 0, 3, -kJumpLaunch - 3 * 15.0 / 56, 3, 0, 0, 128},
    };
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        G[v::player] = c.player;
        CInstance* p = Player(100, 84);
        At(p)[v::delay] = c.state == 2 ? 10 : 1;
        At(p)[v::state] = bi::int64(c.state);
        At(p)[v::jumping] = c.jumping;
        At(p)[v::holding] = c.holding;
        At(p)[v::run] = c.run;
        At(p)[v::xscale] = 1;
        At(p).hspeed = c.hspeed;
        Hold({c.mount != 0 ? kSpin : kJump});
        Behave(p);
        EXPECT_FLOAT_EQ(Value(At(p).vspeed).Real(), c.expectVspeed) << c.what;
        EXPECT_FLOAT_EQ(Value(At(p).hspeed).Real(), c.expectHspeed) << c.what;
        EXPECT_EQ(Num(p, v::jumpstyle), c.expectJumpstyle) << c.what;
        EXPECT_EQ(Num(p, v::flying), c.expectFlying) << c.what;
        EXPECT_TRUE(Playing(c.sound)) << c.what;
        Reset();
    }
}

// Walking: acceleration with the motion, the stronger turn against it, half of each on ice;
// friction without input (an eighth on ice, snapping to 0 below it); both sides held is no input;
// the steepest slope rising ahead refuses the step and the facing.
TEST_F(Behaviour, WalkingAndGrip) {
    struct Case {
        const char* what;
        std::initializer_list<Action> held;
        const char* ground;  // a block about the feet (ice reaching into them, slopes 4 rows under), or none
        double hspeed, expectHspeed, expectXscale;
    } cases[] = {
        {"right from rest", {kRight}, nullptr, 0, 0.09375, 1},
        {"right against the motion", {kRight}, nullptr, -1, -1 + 0.15625, 1},
        {"left from rest", {kLeft}, nullptr, 0, -0.09375, -1},
        {"left against the motion", {kLeft}, nullptr, 1, 1 - 0.15625, -1},
        {"on ice", {kRight}, "obj_iceparent", 0, 0.046875, 1},
        {"turning on ice", {kRight}, "obj_iceparent", -1, -1 + 0.078125, 1},
        {"friction", {}, nullptr, 1, 0.9375, -1},
        {"friction on ice", {}, "obj_iceparent", 1, 1 - 0.0078125, -1},
        {"stops on ice", {}, "obj_iceparent", 0.0078, 0, -1},
        {"stops", {}, nullptr, -0.06, 0, -1},
        {"both held", {kLeft, kRight}, nullptr, 1, 0.9375, -1},
        {"steepest slope ahead", {kRight}, "obj_slope_steeper_r", 1, 0.9375, -1},
        {"steepest slope behind", {kLeft}, "obj_slope_steeper_r", 0, -0.09375, -1},
        {"steepest slope rising left", {kLeft}, "obj_slope_steeper_l", -1, -0.9375, -1},
        {"over the cap on the ground", {kRight}, nullptr, 3, 1.25, 1},
    };
    for (const Case& c : cases) {
        CInstance* p = Standing();
        At(p)[v::xscale] = -1;
        At(p).hspeed = c.hspeed;
        if (c.ground) Block(c.ground, 92, std::string(c.ground) == "obj_iceparent" ? 92 : 103);
        Hold(c.held);
        Behave(p);
        EXPECT_FLOAT_EQ(Value(At(p).hspeed).Real(), c.expectHspeed) << c.what;
        EXPECT_EQ(Num(p, v::xscale), c.expectXscale) << c.what;
        Reset();
    }
}

// A carrying player turning shows the turn for 6 steps.
TEST_F(Behaviour, CarryingTurn) {
    struct Case {
        double holding, xscale;
        bool expectTurn;
    } cases[] = {{1, -1, true}, {1, 1, false}, {0, -1, false}};
    for (const Case& c : cases) {
        CInstance* p = Standing();
        At(p)[v::holding] = c.holding;
        At(p)[v::xscale] = c.xscale;
        Hold({kRight});
        Behave(p);
        EXPECT_EQ(Value(At(p)[v::turnnow]).Truthy(), c.expectTurn) << c.holding << " " << c.xscale;
        EXPECT_EQ(Value(At(p).alarm[2]).Real(), c.expectTurn ? 6 : -1);
        Reset();
    }
}

// Gravity in the air: light while a held jump rises fast, light while a button is held, full
// otherwise; on the ground it is left alone.
TEST_F(Behaviour, GravityChoice) {
    struct Case {
        std::initializer_list<Action> held;
        double jumping, vspeed;
        bool air;
        double expectGravity, expectJumping;
    } cases[] = {
        {{}, 1, -3, true, 0.1875, 1},       {{kJump}, 1, -2.2, true, 0.1875, 2}, {{kSpin}, 2, -1, true, 0.1875, 2},
        {{}, 1, -2, true, 0.375, 2},        {{}, 0, 1, true, 0.375, 0},          {{kJump}, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* p = c.air ? Airborne(c.vspeed) : Standing();
        At(p)[v::jumping] = c.jumping;
        Hold(c.held);
        Hold(c.held);  // held, not pressed
        Behave(p);
        EXPECT_EQ(Value(At(p).gravity).Real(), c.expectGravity) << c.jumping << " " << c.vspeed;
        EXPECT_EQ(Num(p, v::jumping), c.expectJumping) << c.jumping << " " << c.vspeed;
        Reset();
    }
}

// Climbing starts with up held against a climbable surface at the head (a climbing area or a
// net), hands free and in control; sliding with down held on a slope that is no platform, off
// escalators.
TEST_F(Behaviour, ClimbAndSlideStarts) {
    struct Climb {
        const char* surface;
        std::initializer_list<Action> held;
        double holding;
        bool control, expect;
    } climbs[] = {{"obj_climb", {kUp}, 0, true, true},   {"obj_climb_net", {kUp}, 0, true, true},
                  {"obj_climb", {kUp}, 1, true, false},  {"obj_climb", {}, 0, true, false},
                  {"obj_climb", {kUp}, 0, false, false}, {"obj_climb_net", {kUp}, 0, false, false}};
    for (const Climb& c : climbs) {
        SCOPED_TRACE(c.surface);
        Block(c.surface, 92, 76);
        CInstance* p = Airborne(1.5);
        At(p).gravity = 0.375;
        At(p)[v::holding] = c.holding;
        At(p)[v::control_enable] = c.control;
        Hold(c.held);
        Behave(p);
        EXPECT_EQ(Num(p, v::state) == 3, c.expect) << c.holding << c.control;
        if (c.expect) {
            EXPECT_EQ(Value(At(p).vspeed).Real(), 0);
            EXPECT_EQ(Value(At(p).gravity).Real(), 0);
        }
        Reset();
    }

    struct Slide {
        const char* what;
        double hspeed, holding, vspeed;
        const char* also;
        bool expect;
        double expectHspeed;
    } slides[] = {
        {"from rest", 0, 0, 0, nullptr, true, -0.05},
        {"moving", 1, 0, 0, nullptr, true, 0.9375 / 2},  // friction first, then halved
        {"riding", 0, 99, 0, nullptr, true, -0.05},
        {"carrying", 0, 1, 0, nullptr, false, 0},
        {"rising", 0, 0, -1, nullptr, false, 0},
        {"on a platform too", 0, 0, 0, "obj_semisolid", false, 0},
        {"on an escalator", 0, 0, 0, "obj_escalatorparent", false, 0},
    };
    for (const Slide& c : slides) {
        Block("obj_slopeparent", 60, 100, 96, 16);
        if (c.also) Block(c.also, 92, 96);
        CInstance* p = Player(100, 84);
        At(p)[v::xscale] = -1;
        At(p)[v::crouch] = true;
        At(p)[v::holding] = c.holding;
        At(p).hspeed = c.hspeed;
        At(p).vspeed = c.vspeed;
        Hold({kDown});
        Behave(p);
        EXPECT_EQ(Value(At(p)[v::sliding]).Truthy(), c.expect) << c.what;
        if (c.expect) {
            EXPECT_FLOAT_EQ(Value(At(p).hspeed).Real(), c.expectHspeed) << c.what;
            EXPECT_FALSE(Value(At(p)[v::crouch]).Truthy()) << c.what;
        }
        Reset();
    }
}

// The cape: the lift of 0.275 a step while fly is 11 to 49 and the rise is below the flight's
// strength; once falling after fly 50, one flight object takes over with half the fall.
TEST_F(Behaviour, CapeTakeOff) {
    struct Case {
        double fly, vspeed;
        double expectFly, expectVspeed, expectFlying;
    } cases[] = {
        {9, -1, 10, -1, 1},     {10, -1, 11, -1.275, 1}, {48, -1, 49, -1.275, 1}, {49, -1, 50, -1, 1},
        {10, -5, 11, -5, 1},    {10, -4.9, 11, -5.175, 1}, {49, 1, 50, 1, 1},     {50, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        G[v::powerup] = 3;
        CInstance* p = Airborne(c.vspeed);
        At(p)[v::flying] = 1;
        At(p)[v::fly] = c.fly;
        At(p)[v::xscale] = -1;
        Behave(p);
        EXPECT_EQ(Num(p, v::fly), c.expectFly) << c.fly << " " << c.vspeed;
        EXPECT_FLOAT_EQ(Value(At(p).vspeed).Real(), c.expectVspeed) << c.fly << " " << c.vspeed;
        EXPECT_EQ(Num(p, v::flying), c.expectFlying) << c.fly << " " << c.vspeed;
        std::vector<CInstance*> flights = All(obj::obj_cape_fly);
        ASSERT_EQ(flights.size(), c.expectFlying == 2 ? 1u : 0u);
        if (!flights.empty()) {
            EXPECT_EQ(Value(At(flights[0]).vspeed).Real(), 0.5);
            EXPECT_EQ(Value(At(flights[0]).image_xscale).Real(), -1);
            EXPECT_EQ(Value(At(p)[v::imflying]), Id(flights[0]));
        }
        Reset();
    }
    // A flight under way: no second one.
    G[v::powerup] = 3;
    world.Create(0, 0, "obj_cape_fly");
    CInstance* p = Airborne(1);
    At(p)[v::flying] = 1;
    At(p)[v::fly] = 60;
    Behave(p);
    EXPECT_EQ(All(obj::obj_cape_fly).size(), 1u);
    EXPECT_EQ(Num(p, v::flying), 1);
}

// Holding a jump button while falling glides at 0.5 in the cape form, and always for the floater.
TEST_F(Behaviour, SlowFalls) {
    struct Case {
        double powerup, character;
        std::initializer_list<Action> held;
        double vspeed, expect;
    } cases[] = {
        {3, 0, {kJump}, 2, 0.5}, {3, 0, {kSpin}, 2, 0.5}, {3, 0, {}, 2, 2},    {3, 0, {kJump}, -1, -1},
        {0, 3, {kJump}, 2, 0.5}, {1, 3, {kSpin}, 3, 0.5}, {0, 0, {kJump}, 2, 2}, {0, 3, {}, 2, 2},
    };
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        CInstance* p = Airborne(c.vspeed);
        At(p)[player::kChar] = c.character;
        Hold(c.held);
        Behave(p);
        EXPECT_EQ(Value(At(p).vspeed).Real(), c.expect) << c.powerup << " " << c.character << " " << c.vspeed;
        Reset();
    }
}
