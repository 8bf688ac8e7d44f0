// The player's movement while climbing, sliding and swimming, each run as the Step runs it. The
// fixture's box: columns x-8..x+7, rows y..y+15; its jump strength 4.9675, run speed 2.25.
#include "PlayerPhases.h"

#include <string>

using namespace player_test;

namespace {
constexpr int kNetSound = 24, kSwimSound = 1021;
using player::kJumpSound;

class PlayerModes : public PlayerWorld {
protected:
    void TearDown() override {
        ClearAll();
        bi::audio_stop_all();
        G[v::mount] = 0;
        PlayerWorld::TearDown();
    }
    void ClearAll() {
        Clear({obj::obj_playerparent, obj::obj_climb, obj::obj_climb_net, obj::obj_solid, obj::obj_semisolid,
               obj::obj_slopeparent, obj::obj_slopeparent_ceiling, obj::obj_iceparent});
    }
    static void Climb(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_behaviour_climb();
    }
    static void Slide(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_behaviour_slide();
    }
    static void Swim(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_behaviour_swim();
    }
    static double H(CInstance* p) { return Value(At(p).hspeed).Real(); }
    static double V(CInstance* p) { return Value(At(p).vspeed).Real(); }
    static int State(CInstance* p) { return int(Num(p, v::state)); }
    // A climber in the middle of a large climbable surface.
    CInstance* Climber() {
        Block("obj_climb", 60, 60, 80, 80);
        CInstance* p = Player(100, 100);
        At(p)[v::state] = bi::int64(3);
        return p;
    }
};
}  // namespace

// Climbing speeds change by 0.15 a step up to 1 either way; both directions held, or none, stop.
TEST_F(PlayerModes, ClimbingSpeeds) {
    struct Case {
        const char* what;
        std::initializer_list<Action> held;
        double h0, v0;
        double expectH, expectV, expectXscale;
    } cases[] = {
        {"right from rest", {kRight}, 0, 0, 0.15, 0, 1},
        {"right at the cap", {kRight}, 0.95, 0, 1, 0, 1},
        {"left, not reset from right", {kLeft}, 1, 0, 0.85, 0, -1},
        {"both sides", {kLeft, kRight}, 1, 0, 0, 0, 1},
        {"up", {kUp}, 0, -0.9, 0, -1, 1},
        {"down while rising", {kDown}, 0, -0.5, 0, -0.35, 1},
        {"down at the cap", {kDown}, 0, 0.9, 0, 1, 1},
        {"up and down", {kUp, kDown}, 0, 0.5, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CInstance* p = Climber();
        At(p).hspeed = c.h0;
        At(p).vspeed = c.v0;
        At(p)[v::sliding] = true;
        At(p)[v::flying] = 2;
        Hold(c.held);
        Climb(p);
        EXPECT_NEAR(H(p), c.expectH, 1e-6) << c.what;
        EXPECT_NEAR(V(p), c.expectV, 1e-6) << c.what;
        EXPECT_EQ(Num(p, v::xscale), c.expectXscale) << c.what;
        EXPECT_EQ(State(p), 3) << c.what;
        EXPECT_FALSE(Value(At(p)[v::sliding]).Truthy()) << c.what;
        EXPECT_EQ(Num(p, v::flying), 0) << c.what;
        ClearAll();
        IO_ClearInput();
    }
}

// Up stops under a ceiling at the head and at the top of the climbable surface.
TEST_F(PlayerModes, ClimbingUpStops) {
    struct Case {
        const char* what;
        const char* ceiling;
        double climbTop;
    } cases[] = {{"a solid at the head", "obj_solid", 60},
                 {"a sloped ceiling at the head", "obj_ceiling_slope_steep_r", 60},
                 {"the head over the top", nullptr, 101}};
    for (const Case& c : cases) {
        Block("obj_climb", 60, c.climbTop, 80, 80);
        if (c.ceiling) Block(c.ceiling, 92, 85);  // its last row is the head's row
        CInstance* p = Player(100, 100);
        At(p)[v::state] = bi::int64(3);
        At(p).vspeed = -0.6;
        Hold({kUp});
        Climb(p);
        EXPECT_EQ(V(p), 0) << c.what;
        EXPECT_EQ(State(p), 3) << c.what;
        ClearAll();
        IO_ClearInput();
    }
}

// Down onto a one-way platform, off the climbable surface, or a jump: the climb ends.
TEST_F(PlayerModes, ClimbingEnds) {
    // Down with a platform right under the feet (row 116): only once the speed is positive.
    Block("obj_climb", 60, 60, 80, 80);
    Block("obj_semisolid", 92, 116);
    CInstance* p = Player(100, 100);
    At(p)[v::state] = bi::int64(3);
    At(p).vspeed = -0.2;
    Hold({kDown});
    Climb(p);
    EXPECT_EQ(State(p), 3);
    Climb(p);
    EXPECT_EQ(State(p), 2);
    ClearAll();
    // The jump off: plain, with the jump sound.
    p = Climber();
    Hold({});
    Hold({kSpin});
    Climb(p);
    EXPECT_EQ(State(p), 2);
    EXPECT_FLOAT_EQ(V(p), -4.9675f);
    EXPECT_EQ(Num(p, v::jumping), 1);
    EXPECT_EQ(Num(p, v::jumpstyle), 0);
    EXPECT_TRUE(bi::audio_is_playing(kJumpSound).Truthy());
    ClearAll();
    // Without control the speeds keep, and leaving the surface still ends the climb.
    p = Player(100, 100);
    At(p)[v::state] = bi::int64(3);
    At(p)[v::control_enable] = false;
    At(p).hspeed = 0.6;
    Hold({kLeft});
    Climb(p);
    EXPECT_FLOAT_EQ(H(p), 0.6f);
    EXPECT_EQ(State(p), 2);
}

// A new press of the run action over the net punches it: the sound and netsmack 4, not again
// while netsmack is still 4.
TEST_F(PlayerModes, NetPunch) {
    struct Case {
        bool net;
        double netsmack;
        bool punched;
    } cases[] = {{true, 0, true}, {true, 3, true}, {true, 4, false}, {false, 0, false}};
    for (const Case& c : cases) {
        CInstance* p = Climber();
        if (c.net) Block("obj_climb_net", 60, 60, 80, 80);
        At(p)[v::netsmack] = c.netsmack;
        Hold({});
        Hold({kRun});
        Climb(p);
        EXPECT_EQ(Num(p, v::netsmack), c.punched ? 4 : c.netsmack) << c.net << " " << c.netsmack;
        EXPECT_EQ(bi::audio_is_playing(kNetSound).Truthy(), c.punched) << c.net << " " << c.netsmack;
        bi::audio_stop_all();
        ClearAll();
        IO_ClearInput();
    }
}

// On a fixed slope the slide gains the slope's add each step, capped at the run speed on the
// ground; on flat ground friction wears it down: from 1.0, 20 steps at 0.05, 80 on ice.
TEST_F(PlayerModes, SlideSpeed) {
    struct Case {
        const char* what;
        bool slope, ice;
        double h0;
        int steps;
        double expectH;
        bool expectSliding;
    } cases[] = {
        {"a slope pushes", true, false, 1, 1, 1.25, true},
        {"capped on the ground", true, false, 2.2, 1, 2.25, true},
        {"flat ground, 19 steps", false, false, 1, 19, 0.05, true},
        {"flat ground, 20 steps", false, false, 1, 20, 0, false},
        {"ice, 79 steps", false, true, 1, 79, 0.0125, true},
        {"ice, 80 steps", false, true, 1, 80, 0, false},
    };
    for (const Case& c : cases) {
        CInstance* floor = Block(c.slope ? "obj_slopeparent" : "obj_semisolid", 60, 116, 80, 16);
        if (c.slope) At(floor)[v::add] = 0.25;
        if (c.ice) Block("obj_iceparent", 60, 116, 80, 16);
        CInstance* p = Player(100, 100);
        At(p)[v::sliding] = true;
        At(p)[v::hitcombo] = 3;
        At(p).hspeed = c.h0;
        for (int step = 0; step < c.steps; ++step) Slide(p);
        EXPECT_NEAR(H(p), c.expectH, 1e-4) << c.what;
        EXPECT_EQ(Value(At(p)[v::sliding]).Truthy(), c.expectSliding) << c.what;
        EXPECT_EQ(Num(p, v::hitcombo), c.expectSliding ? 3 : 0) << c.what;
        EXPECT_EQ(State(p), 1) << c.what;  // (from the footing at the step's start)
        ClearAll();
    }
}

// A jump out of the slide needs the ground, vspeed 0 and no jump under way; it gains 2/15 of the
// speed, and ends the slide.
TEST_F(PlayerModes, SlideJump) {
    struct Case {
        const char* what;
        double vspeed, jumping;
        bool floor;
        bool jumps;
    } cases[] = {
        {"on the ground", 0, 0, true, true},
        {"falling", 0.5, 0, true, false},
        {"a jump under way", 0, 2, true, false},
    };
    for (const Case& c : cases) {
        if (c.floor) Block("obj_semisolid", 60, 116, 80, 16);
        CInstance* p = Player(100, 100);
        At(p)[v::sliding] = true;
        At(p).hspeed = 2.25;
        At(p).vspeed = c.vspeed;
        At(p)[v::jumping] = c.jumping;
        Hold({});
        Hold({kJump, kSpin});
        Slide(p);
        EXPECT_EQ(!Value(At(p)[v::sliding]).Truthy(), c.jumps) << c.what;
        if (c.jumps) {
            EXPECT_NEAR(V(p), -4.9675 - 0.3, 1e-5) << c.what;
            EXPECT_EQ(Num(p, v::jumping), 1) << c.what;
            EXPECT_EQ(State(p), 2) << c.what;
        }
        ClearAll();
        IO_ClearInput();
    }
}

// Off an edge (falling, so no friction) the slide keeps its ground state and speed cap four
// steps, then is in the air with gravity and its speed unclamped.
TEST_F(PlayerModes, SlideOffAnEdge) {
    CInstance* p = Player(100, 100);
    At(p)[v::sliding] = true;
    At(p).hspeed = 3;
    At(p).vspeed = 0.5;
    At(p)[v::state] = bi::int64(1);
    for (int step = 1; step <= 5; ++step) {
        Slide(p);
        EXPECT_EQ(State(p), step <= 4 ? 1 : 2) << step;
        EXPECT_EQ(Value(At(p).gravity).Real(), 0.375) << step;
        EXPECT_EQ(H(p), 2.25) << step;
    }
    At(p).hspeed = 3;
    Slide(p);
    EXPECT_EQ(H(p), 3);
}

// Strokes: -1.5, -2.5 with up (the next step's cap makes it -2), -0.5 with down; none while
// carrying. Free in the water the cap is 2 and the speed keeps; on a floor 0.5 with friction.
TEST_F(PlayerModes, SwimStrokes) {
    struct Case {
        const char* what;
        std::initializer_list<Action> held;
        double holding;
        double expectV;
        bool sound;
    } cases[] = {
        {"a stroke", {kJump}, 0, -1.5, true},
        {"a stroke with up", {kJump, kUp}, 0, -2.5, true},
        {"a stroke with down", {kSpin, kDown}, 0, -0.5, true},
        {"carrying", {kJump}, 1, -0.1, false},
    };
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        At(p)[v::swimming] = true;
        At(p)[v::holding] = c.holding;
        Hold({});
        Hold(c.held);
        Swim(p);
        EXPECT_NEAR(V(p), c.expectV, 1e-6) << c.what;
        EXPECT_EQ(State(p), c.sound ? 2 : 0) << c.what;
        EXPECT_EQ(bi::audio_is_playing(kSwimSound).Truthy(), c.sound) << c.what;
        bi::audio_stop_all();
        ClearAll();
        IO_ClearInput();
    }
    CInstance* p = Player(100, 100);
    At(p).vspeed = -2.5;
    Swim(p);
    EXPECT_EQ(V(p), -2);
}

// A carrying player dives with down held: 0.1 a step, at most 0.85 free, held at 0 on a floor;
// let go, the carried object pulls it up to -1.
TEST_F(PlayerModes, CarryingDive) {
    struct Case {
        const char* what;
        bool floor, down;
        double v0;
        double expectV, expectDive;
    } cases[] = {
        {"diving free", false, true, 0.8, 0.85, 1},
        {"diving onto a floor", true, true, 0, 0, 1},
        {"pulled up", false, false, -0.95, -1, 0},
    };
    for (const Case& c : cases) {
        if (c.floor) Block("obj_semisolid", 60, 116, 80, 16);
        CInstance* p = Player(100, 100);
        At(p)[v::swimming] = true;
        At(p)[v::holding] = 1;
        At(p).vspeed = c.v0;
        if (!c.floor) {
            At(p)[v::state] = bi::int64(2);
            At(p)[v::delay] = 5;
        }
        if (c.down) Hold({kDown}); else Hold({});
        Swim(p);
        EXPECT_NEAR(V(p), c.expectV, 1e-6) << c.what;
        EXPECT_EQ(Num(p, v::dive), c.expectDive) << c.what;
        ClearAll();
        IO_ClearInput();
    }
}

// Sideways in water: acc_swim a step, doubled turning, none into a wall; free the speed keeps and
// caps at 2, on a floor it caps at 0.5 and wears down.
TEST_F(PlayerModes, SwimSideways) {
    struct Case {
        const char* what;
        bool floor, wall;
        std::initializer_list<Action> held;
        double v0, h0;
        double expectH;
    } cases[] = {
        {"free, right", false, false, {kRight}, 0.5, 1, 1.025},
        {"free, turning", false, false, {kLeft}, 0.5, 1, 0.95},
        {"free, let go", false, false, {}, 0.5, 1, 1},
        {"free, capped", false, false, {kRight}, 0.5, 3, 2},
        {"into a wall", false, true, {kRight}, 0.5, 1, 1},
        {"on a floor, capped", true, false, {kRight}, 0, 1, 0.5},
        {"on a floor, let go", true, false, {}, 0, 0.3, 0.275},
        {"both sides on a floor", true, false, {kLeft, kRight}, 0, 0.3, 0.275},
    };
    for (const Case& c : cases) {
        if (c.floor) Block("obj_semisolid", 60, 116, 80, 16);
        if (c.wall) Block("obj_solid", 108, 90, 16, 40);
        CInstance* p = Player(100, 100);
        At(p)[v::swimming] = true;
        At(p)[v::state] = bi::int64(c.floor ? 1 : 2);
        At(p)[v::delay] = c.floor ? 0 : 5;
        At(p).vspeed = c.v0;
        At(p).hspeed = c.h0;
        Hold(c.held);
        Swim(p);
        EXPECT_NEAR(H(p), c.expectH, 1e-6) << c.what;
        if (!c.floor) EXPECT_EQ(Value(At(p).gravity).Real(), 0.025f) << c.what;
        ClearAll();
        IO_ClearInput();
    }
}
