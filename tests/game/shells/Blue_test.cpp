// The blue shell-less walker: its recovery from a knock-out, the kick of what lies still ahead
// (one timeline), the catch of a kicked shell and its kick back, giving up, and a flattened one
// that neither kicks nor walks.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
constexpr double kBlueWalk = 160, kBlueOut = 161, kBlueKick = 157, kBlueFlat = 159;
constexpr double kBlueKickSound = 72;

class Blue : public ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        View();
    }
    void TearDown() override {
        Clear({obj::obj_iceparent});
        ShellWorld::TearDown();
    }
    CInstance* MakeBlue(double x, double ready, double sprite, double hspeed) {
        CInstance* b = world.Create(float(x), kShellTop, "obj_beachturtek_blue");
        At(b)[v::ready] = ready;
        At(b).sprite_index = sprite;
        At(b).hspeed = hspeed;
        return b;
    }
    static CInstance* OnlyKicked() {
        const std::vector<CInstance*> all = All(obj::obj_shell_kicked);
        return all.size() == 1 ? all[0] : nullptr;
    }
};
}  // namespace

// Knocked out at 3 it loses 0.09 a step on the ground and lies dazed from step 34 (0.03 left),
// then 30 steps later walks toward the player at 1 with the walking sprite, in front.
TEST_F(Blue, AKnockOutWearsOff) {
    Floor();
    Player(300, 120);
    CInstance* b = MakeBlue(60, 0, kBlueOut, 3);
    int dazed = 0, walks = 0;
    for (int frame = 1; frame <= 70 && !walks; ++frame) {
        world.Step(1);
        if (frame == 2) EXPECT_NEAR(Real(At(b).hspeed), 3 - 2 * 0.09, 1e-5);
        if (!dazed && Var(b, v::ready) == 1) dazed = frame;
        if (!walks && Real(At(b).sprite_index) == kBlueWalk) walks = frame;
    }
    EXPECT_EQ(dazed, 34);
    EXPECT_EQ(walks, 64);
    EXPECT_EQ(Real(At(b).hspeed), 1);
    EXPECT_EQ(Real(At(b).depth), -2);
}

// A knocked-out slide stops dead at a wall; a walker turns and is pushed out of it.
TEST_F(Blue, ItsWalls) {
    struct Case {
        double ready, hspeed, wallX;
        double hspeedAfter, x;
    } cases[] = {{0, 3, 105, 0, 97}, {2, 1, 108, -1, 100}, {2, 1, 105, -1, 97}, {2, -1, 76, 1, 100}};
    for (const Case& c : cases) {
        Block("obj_solid", c.wallX, 100, 16, 16);
        CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
        At(b)[v::ready] = c.ready;
        At(b).hspeed = c.hspeed;
        Perform(b, kOther, 13);
        EXPECT_EQ(Real(At(b).hspeed), c.hspeedAfter) << c.ready << " " << c.wallX;
        EXPECT_EQ(Real(At(b).x), c.x) << c.ready << " " << c.wallX;
        ClearShells();
    }
}

// An empty shell lying ahead: taken at t (stopped, frame 1), kicked at t+15 (pose, sound, a kicked
// shell at 2.7 its way with the shell's looks), forgotten at t+20 (Alarm 5, set in the alarm pass of
// t+15 before its own turn, counts that step too), walking again at t+30.
TEST_F(Blue, TheKickOfAShellAtRest) {
    Floor();
    Player(300, 120);
    CInstance* shell = world.Create(130, kShellTop, "obj_shell");
    At(shell).sprite_index = 1273;
    At(shell)[v::turtekinside] = 1;
    At(shell)[v::flip] = 1;
    const Value shellId = Id(shell);
    CInstance* b = MakeBlue(100, 1, kBlueWalk, 0);
    int taken = 0, kicked = 0, forgotten = 0, walks = 0;
    for (int frame = 1; frame <= 80 && !walks; ++frame) {
        world.Step(1);
        if (!taken && Var(b, v::kicky) == 1) {
            taken = frame;
            EXPECT_EQ(Real(At(b).hspeed), 0);
            EXPECT_EQ(Real(At(b).image_index), 1);
            EXPECT_EQ(Real(At(b).alarm[3]), 15);
        }
        if (taken && !kicked && OnlyKicked()) {
            kicked = frame;
            EXPECT_EQ(Real(At(b).sprite_index), kBlueKick);
            EXPECT_TRUE(Playing(kBlueKickSound));
            EXPECT_FALSE(Exists(shellId));
            CInstance* k = OnlyKicked();
            EXPECT_NEAR(Real(At(k).hspeed), 2.7, 1e-5);
            EXPECT_EQ(Real(At(k).sprite_index), 1273);
            EXPECT_EQ(Var(k, v::turtekinside), 1);
            EXPECT_EQ(Var(k, v::flip), 1);
        }
        if (kicked && !forgotten && Var(b, v::kicky) == 0) forgotten = frame;
        if (kicked && !walks && Real(At(b).sprite_index) == kBlueWalk) walks = frame;
    }
    ASSERT_GT(taken, 0);
    EXPECT_EQ(kicked, taken + 15);
    EXPECT_EQ(forgotten, taken + 20);
    EXPECT_EQ(walks, taken + 30);
    EXPECT_EQ(Real(At(b).hspeed), 1);
}

// A kicked shell sliding into its front is caught, not harmful: it takes the shell's speed and
// brakes with it, then kicks it back; the same shell from behind kills it.
TEST_F(Blue, AKickedShellIsCaughtInFrontAndKillsFromBehind) {
    for (const bool behind : {false, true}) {
        Floor();
        Player(300, 120);
        CInstance* b = MakeBlue(100, 2, kBlueWalk, 0);
        At(b)[v::xscale] = 1;
        const Value blue = Id(b);
        CInstance* k = Kicked(behind ? 60 : 140, kShellTop, behind ? 3 : -3);
        At(k)[v::harmplayer] = 1;
        const Value shell = Id(k);
        bool caught = false, braked = false;
        for (int frame = 1; frame <= 120; ++frame) {
            world.Step(1);
            if (!Exists(blue) || !Exists(shell)) break;
            if (Var(b, v::kicky) == 2) caught = true;
            if (Var(b, v::kicky) == 999) braked = true;
        }
        EXPECT_EQ(Exists(blue), !behind) << behind;
        EXPECT_EQ(caught, !behind) << behind;
        EXPECT_EQ(braked, !behind) << behind;
        if (!behind) {
            EXPECT_FALSE(Exists(shell));
            ASSERT_NE(OnlyKicked(), nullptr);
            EXPECT_NEAR(Real(At(OnlyKicked()).hspeed), 2.7, 1e-5);
        }
        ClearShells();
    }
}

// Giving up: the target picked up before the kick pose, or gone at Alarm 3, startles it to a stop,
// walking again 20 steps later; a flattened one neither kicks nor walks when its alarms come.
TEST_F(Blue, GivingUpAndFlattened) {
    struct Case {
        const char* what;
        double sprite;
        bool held, gone;
        int alarm;
        double spriteAfter, walkAlarm;
    } cases[] = {
        {"picked up", kBlueWalk, true, false, -1, kBlueOut, 20},
        {"gone at the kick", kBlueWalk, false, true, 3, kBlueOut, 20},
        {"flattened at the kick", kBlueFlat, false, false, 3, kBlueFlat, -1},
        {"flattened at the walk", kBlueFlat, false, false, 2, kBlueFlat, -1},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* shell = world.Create(112, kShellTop, "obj_shell");
        CInstance* b = MakeBlue(100, 2, c.sprite, 0);
        At(b)[v::xscale] = 1;
        At(b)[v::idd] = Id(shell);
        At(b)[v::kicky] = 1;
        At(b).alarm[2] = -1;
        if (c.held) At(shell)[v::held] = 1;
        if (c.gone) bi::instance_destroy(Id(shell));
        if (c.alarm < 0) Perform(b, kStep, 0);
        else Perform(b, kAlarm, c.alarm);
        EXPECT_EQ(Real(At(b).sprite_index), c.spriteAfter) << c.what;
        EXPECT_EQ(Real(At(b).hspeed), 0) << c.what;
        EXPECT_EQ(Real(At(b).alarm[2]), c.walkAlarm) << c.what;
        EXPECT_TRUE(All(obj::obj_shell_kicked).empty()) << c.what;
        ClearShells();
    }
}

// Placed 8 to 16 pixels over a slope it starts sliding down it; knocked out it does not.
TEST_F(Blue, PlacedOverASlopeItSlides) {
    for (const double sprite : {kBlueWalk, kBlueOut}) {
        Block("obj_slopeparent", 96, 100 + 12, 16, 16);
        CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
        At(b).sprite_index = sprite;
        At(b).hspeed = 1;
        Perform(b, kAlarm, 11);
        EXPECT_EQ(Value(At(b)[v::slide]).Truthy(), sprite == kBlueWalk) << sprite;
        EXPECT_EQ(Real(At(b).sprite_index), sprite == kBlueWalk ? 158 : kBlueOut) << sprite;
        EXPECT_EQ(Real(At(b).hspeed), sprite == kBlueWalk ? 0 : 1) << sprite;
        ClearShells();
    }
}

// Sliding: a fifth of the slope's steepness a step, at most 2.4; on flat ground it brakes 0.05
// (0.0125 on ice) and, stopped, gets up 25 steps later; it falls at most 4 a step.
TEST_F(Blue, ItsSlideDownASlope) {
    struct Case {
        const char* ground;  // under its feet
        double add, hspeed, vspeed;
        double hspeedAfter, vspeedAfter;
        bool stops;
    } cases[] = {
        {"obj_slopeparent", 0.075, 1, 0, 1.015, 0, false},  {"obj_slopeparent", 0.075, 2.39, 0, 2.4, 0, false},
        {"obj_slopeparent", -0.075, -1, 0, -1.015, 0, false}, {"obj_solid", 0, 1, 0, 0.95, 0, false},
        {"obj_ice_test", 0, 1, 0, 0.9875, 0, false},       {"obj_solid", 0, 0.04, 0, 0, 0, true},
        {nullptr, 0, 1, 6, 1, 4, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.ground ? c.ground : "air") + " " + std::to_string(c.hspeed);
        CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
        At(b)[v::slide] = true;
        At(b).hspeed = c.hspeed;
        At(b).vspeed = c.vspeed;
        At(b).alarm[10] = -1;
        if (c.ground) {
            CInstance* g = Block(c.ground, 92, 116, 16, 16);
            if (c.add != 0) At(g)[v::add] = c.add;
        }
        Perform(b, kStep, 0);
        EXPECT_NEAR(Real(At(b).hspeed), c.hspeedAfter, 1e-5) << label;
        if (c.ground == nullptr) EXPECT_LE(Real(At(b).vspeed), c.vspeedAfter) << label;
        EXPECT_EQ(Value(At(b)[v::slide]).Truthy(), !c.stops) << label;
        EXPECT_EQ(Real(At(b).alarm[10]), c.stops ? 25 : -1) << label;
        ClearShells();
        Clear({obj::obj_iceparent});
    }
}

// Dust 8 pixels behind its feet every 8 steps while it slides down a slope or moves with a catch;
// none while it walks.
TEST_F(Blue, DustWhileSlidingOrCatching) {
    struct Case {
        bool slide;
        double kicky, hspeed;
        bool dust;
    } cases[] = {{true, 0, 1, true}, {false, 2, -1, true}, {false, 3, 1, true}, {false, 0, 1, false}, {true, 0, 0, false}};
    for (const Case& c : cases) {
        CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
        At(b)[v::slide] = c.slide;
        At(b)[v::kicky] = c.kicky;
        At(b).hspeed = c.hspeed;
        At(b)[v::xscale] = 1;
        Perform(b, kAlarm, 1);
        const std::vector<CInstance*> smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), c.dust ? 1u : 0u) << c.slide << " " << c.kicky;
        if (c.dust) {
            EXPECT_EQ(Real(At(smoke[0]).x), 92);
            EXPECT_EQ(Real(At(smoke[0]).y), Real(At(b).bbox_bottom));
            EXPECT_EQ(Real(At(smoke[0]).sprite_index), 1318);
        }
        EXPECT_EQ(Real(At(b).alarm[1]), 8);
        ClearShells();
    }
}

// The push of a target that is no shell: a hop and 2 a step from a standing start, 0.5 on a
// slope; inside a wall only marked so.
TEST_F(Blue, ThePushOfAnythingElse) {
    struct Case {
        const char* under;
        double hspeed, vspeed;
        bool inwall;
    } cases[] = {{nullptr, 2, -1, false}, {"obj_slopeparent", 0.5, -1, false}, {"obj_solid", 0, 0, true}};
    for (const Case& c : cases) {
        const std::string label = c.under ? c.under : "free";
        CInstance* t = world.Create(112, 100, "obj_carried_test");
        At(t)[v::inwall] = false;
        if (c.under) Block(c.under, 104, c.inwall ? 88 : 96, 16, 16);
        CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
        At(b)[v::xscale] = 1;
        At(b)[v::idd] = Id(t);
        Perform(b, kOther, 18);
        EXPECT_EQ(Real(At(t).hspeed), c.hspeed) << label;
        EXPECT_EQ(Real(At(t).vspeed), c.vspeed) << label;
        EXPECT_EQ(Value(At(t)[v::inwall]).Truthy(), c.inwall) << label;
        ClearShells();
        Clear({obj::obj_carried_test});
    }
}

// Overlapping its target with a wall close ahead it backs off 3 a step until clear of the target
// (its box grown 7 up and 4 down), and its kick waits 5 steps more each time it comes too early.
TEST_F(Blue, ItBacksOffBeforeKicking) {
    CInstance* shell = world.Create(104, 100, "obj_shell");
    CInstance* b = world.Create(100, 100, "obj_beachturtek_blue");
    At(b)[v::ready] = 2;
    At(b)[v::xscale] = 1;
    At(b)[v::idd] = Id(shell);
    At(b)[v::kicky] = 1;
    At(b)[v::initem] = true;
    At(b)[v::dir] = 1;
    Perform(b, kAlarm, 3);
    EXPECT_EQ(Real(At(b).alarm[3]), 5);
    EXPECT_TRUE(All(obj::obj_shell_kicked).empty());
    std::vector<double> xs;
    for (int step = 0; step < 6 && Value(At(b)[v::initem]).Truthy(); ++step) {
        Perform(b, kStep, 0);
        xs.push_back(Real(At(b).x));
    }
    EXPECT_EQ(xs, (std::vector<double>{97, 94, 91, 88}));  // at 88 its box ends at 95, the shell begins at 96
    EXPECT_FALSE(Value(At(b)[v::initem]).Truthy());
}
