// The cyan, red and yellow shell-less walkers: what each becomes in the shells it climbs into,
// the cyan one's homing, the slide to rest, the red one's ledges and the yellow one's chase.
#include "ShellWorld.h"

using namespace shells_test;

namespace {
constexpr double kCyanShell = 1271, kRedShell = 1273;
constexpr double kCyanWalk = 7754, kRedWalk = 7757, kYellowWalk = 7759;

class ShelllessColours : public ShellWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_shell_kamikaze, obj::obj_shell_kicked, obj::obj_solid, obj::obj_swim});
        ShellWorld::TearDown();
    }
    static std::string Row(size_t n) { return "row " + std::to_string(n); }
    static int Count(int32_t object) { return int(All(object).size()); }
    CInstance* Shell(double x, double y, double sprite, double inside = 0) {
        CInstance* s = world.Create(float(x), float(y), "obj_shell");
        At(s).sprite_index = sprite;
        At(s)[v::turtekinside] = inside;
        return s;
    }
};

// From a jump while walking: the cyan one becomes the cyan or red shell walker, the red one the
// plain or red one, the yellow one a self-moving shell in any shell; other shells, no jump or a
// walker not yet up change nothing.
TEST_F(ShelllessColours, ShellEntriesByColour) {
    struct Case {
        const char* walker;
        double sprite, jumping, ready;
        int32_t becomes;
    } cases[] = {
        {"obj_beachturtek_cyan", kCyanShell, 1, 2, obj::obj_turtek_cyan},
        {"obj_beachturtek_cyan", kRedShell, 1, 2, obj::obj_turtek_red},
        {"obj_beachturtek_cyan", kPlainShell, 1, 2, -1},
        {"obj_beachturtek_cyan", 1275, 1, 2, -1},
        {"obj_beachturtek_cyan", kCyanShell, 0, 2, -1},
        {"obj_beachturtek_cyan", kCyanShell, 1, 1, -1},
        {"obj_beachturtek_yellow", 1275, 1, 2, obj::obj_shell_kamikaze},
        {"obj_beachturtek_yellow", kPlainShell, 1, 2, obj::obj_shell_kamikaze},
        {"obj_beachturtek_yellow", 1266, 1, 2, obj::obj_shell_kamikaze},
        {"obj_beachturtek_yellow", kCyanShell, 1, 0, -1},
        {"obj_beachturtek_yellow", kCyanShell, 0, 2, -1},
        {"obj_beachturtek_red", kPlainShell, 1, 2, obj::obj_turtek},
        {"obj_beachturtek_red", kRedShell, 1, 2, obj::obj_turtek_red},
        {"obj_beachturtek_red", kCyanShell, 1, 2, -1},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        CInstance* w = Walker(100, 100, c.walker);
        At(w)[v::jumping] = c.jumping;
        At(w)[v::ready] = c.ready;
        At(w).gravity = 0.2;  // in the air: only the big ones wait for the ground
        CInstance* shell = Shell(106, 100, c.sprite, 1);
        Run(w, kCollision, obj::obj_shell, shell);
        EXPECT_EQ(Exists(Id(w)), c.becomes < 0) << Row(n);
        EXPECT_EQ(Exists(Id(shell)), c.becomes < 0) << Row(n);
        if (c.becomes >= 0) {
            const std::vector<CInstance*> made = All(c.becomes);
            ASSERT_EQ(made.size(), 1u) << Row(n);
            EXPECT_EQ(Real(At(made[0]).x), 106) << Row(n);
        }
        Clear({obj::obj_shell_kamikaze});
        ClearShells();
    }
}

// Woken while still knocked out, each hops up into its walking sprite, the cyan and red ones
// lower in water, the yellow one not; one already on its feet only heads off.
TEST_F(ShelllessColours, WakingUp) {
    struct Case {
        const char* walker;
        double sprite;
        bool water;
        double afterSprite, vspeed;
    } cases[] = {
        {"obj_beachturtek_cyan", 165, false, kCyanWalk, -2.5},   {"obj_beachturtek_cyan", 165, true, kCyanWalk, -0.625},
        {"obj_beachturtek_red", 170, true, kRedWalk, -0.625},    {"obj_beachturtek_yellow", 176, true, kYellowWalk, -2.5},
        {"obj_beachturtek_cyan", kCyanWalk, false, kCyanWalk, 0},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        CInstance* w = Walker(100, 100, c.walker);
        At(w).sprite_index = c.sprite;
        At(w)[v::swimming] = c.water ? 1 : 0;
        Perform(w, kAlarm, 10);
        EXPECT_EQ(Real(At(w).sprite_index), c.afterSprite) << Row(n);
        EXPECT_NEAR(Real(At(w).vspeed), c.vspeed, 1e-6) << Row(n);
        EXPECT_EQ(Real(At(w).y), c.vspeed != 0 ? 99 : 100) << Row(n);
        EXPECT_EQ(std::abs(Real(At(w).hspeed)), 0.5) << Row(n);
        ClearShells();
    }
}

// Walking, the cyan and red ones hop (-2.5) at an empty small shell 5 to 8 ahead (met first at 8,
// the nearer part lying within their own box) and turn back at an occupied one; a big or carried
// shell, or one 9 ahead, changes nothing.
TEST_F(ShelllessColours, LookingAhead) {
    struct Case {
        const char* walker;
        double shellX, sprite, inside, held;
        double afterH, afterV;
    } cases[] = {
        {"obj_beachturtek_cyan", 116, kRedShell, 0, 0, 0.5, -2.5},   // shell box from 108: 8 ahead
        {"obj_beachturtek_red", 116, kPlainShell, 0, 0, 0.5, -2.5},
        {"obj_beachturtek_red", 117, kPlainShell, 0, 0, 0.5, 0},     // 9 ahead
        {"obj_beachturtek_cyan", 116, kRedShell, 1, 0, -0.5, 0},
        {"obj_beachturtek_red", 116, kPlainShell, 0, 1, 0.5, 0},
        {"obj_beachturtek_red", 124, 1266, 0, 0, 0.5, 0},            // a big one, its box from 108
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        Floor();
        Player(400, kFloor);
        CInstance* w = Walker(100, kShellTop, c.walker);
        At(w)[v::ready] = 2;
        At(w).sprite_index = std::string(c.walker).ends_with("cyan") ? kCyanWalk : kRedWalk;
        At(w).hspeed = 0.5;
        At(w)[v::xscale] = 1;
        CInstance* shell = Shell(c.shellX, c.sprite == 1266 ? kShellTop + 16 : kShellTop, c.sprite, c.inside);
        At(shell)[v::held] = c.held;
        Perform(w, kStep, 0);
        EXPECT_NEAR(Real(At(w).hspeed), c.afterH, 1e-6) << Row(n);
        if (c.afterV != 0) EXPECT_NEAR(Real(At(w).vspeed), c.afterV, 1e-6) << Row(n);
        else EXPECT_GE(Real(At(w).vspeed), 0) << Row(n);
        ClearShells();
    }
}

// Every step the cyan one heads at 3 for the nearest shell when that one is cyan, whatever its
// state; a nearer shell of another colour, or none, leaves its walk alone. The red one never homes.
TEST_F(ShelllessColours, TheCyanOneHomesOnTheNearestCyanShell) {
    struct Case {
        const char* walker;
        double nearSprite, farSprite;  // 0: no shell there
        double ready;
        bool homes;
    } cases[] = {
        {"obj_beachturtek_cyan", kCyanShell, 0, 0, true},          {"obj_beachturtek_cyan", kCyanShell, 0, 2, true},
        {"obj_beachturtek_cyan", 0, kCyanShell, 1, true},          {"obj_beachturtek_cyan", kRedShell, kCyanShell, 2, false},
        {"obj_beachturtek_cyan", 0, 0, 2, false},                  {"obj_beachturtek_red", kCyanShell, 0, 2, false},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        Floor();
        CInstance* w = Walker(100, kShellTop, c.walker);
        At(w)[v::ready] = c.ready;
        At(w).hspeed = -0.5;
        At(w).sprite_index = c.walker[16] == 'c' ? kCyanWalk : kRedWalk;
        if (c.nearSprite != 0) Shell(130, kShellTop - 30, c.nearSprite);  // up and to the right
        if (c.farSprite != 0) Shell(200, kShellTop - 60, c.farSprite);
        Perform(w, kStep, 0);
        if (c.homes) {
            EXPECT_NEAR(Real(At(w).speed), 3, 1e-6) << Row(n);
            EXPECT_GT(Real(At(w).hspeed), 0) << Row(n);
            EXPECT_LT(Real(At(w).vspeed), 0) << Row(n);
        } else {
            EXPECT_LE(std::abs(Real(At(w).hspeed)), 0.5 + 1e-6) << Row(n);
            EXPECT_GE(Real(At(w).vspeed), 0) << Row(n);
        }
        ClearShells();
    }
}

// A stomp's slide from 3 on flat ground comes to rest at step 60 and waits 90 to hop up; a cyan
// one stomped out of its cyan shell is driven back over it for ever and never rests. A sliding red
// one goes off a ledge; walking, it turns back at it. A yellow one at rest faces left.
TEST_F(ShelllessColours, SlidesRestsAndLedges) {
    struct Case {
        const char* walker;
        bool ownShell, ledge;
        double ready, hspeed;
        int restsAt;  // 0: never within 120 steps
        bool turnedAtLedge;
    } cases[] = {
        {"obj_beachturtek_cyan", false, false, 0, 3, 60, false},
        {"obj_beachturtek_red", false, false, 0, -3, 60, false},
        {"obj_beachturtek_yellow", false, false, 0, 3, 60, false},
        {"obj_beachturtek_cyan", true, false, 0, 3, 0, false},
        {"obj_beachturtek_red", false, true, 0, 3, 0, false},
        {"obj_beachturtek_red", false, true, 2, 0.5, 0, true},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        Block("obj_solid", c.ledge ? 0 : -160, kFloor, c.ledge ? 120 : 640, 32);  // a ledge at column 119
        if (c.ownShell) Shell(100, kShellTop, kCyanShell);
        CInstance* w = Walker(100, kShellTop, c.walker);
        At(w)[v::ready] = c.ready;
        At(w).hspeed = c.hspeed;
        At(w).alarm[10] = -1;
        const std::string kind = c.walker;
        if (c.ready == 2) At(w).sprite_index = kRedWalk;
        else At(w).sprite_index = kind.ends_with("cyan") ? 165 : kind.ends_with("red") ? 170 : 176;  // knocked out
        const Value id = Id(w);
        int restsAt = 0;
        bool turned = false;
        for (int step = 1; step <= 120 && Exists(id); ++step) {
            world.Step(1);
            if (restsAt == 0 && c.ready == 0 && Var(w, v::ready) == 1) {
                restsAt = step;
                EXPECT_EQ(Real(At(w).alarm[10]), 90) << Row(n);
            }
            if (Real(At(w).hspeed) < 0 && c.hspeed > 0) turned = true;
        }
        EXPECT_EQ(restsAt, c.restsAt) << Row(n);
        if (c.ledge) EXPECT_EQ(turned, c.turnedAtLedge) << Row(n);
        if (kind.ends_with("yellow")) EXPECT_EQ(Var(w, v::xscale), -1) << Row(n);  // at rest it faces left
        if (c.ledge && !c.turnedAtLedge) EXPECT_TRUE(!Exists(id) || Real(At(w).y) > kShellTop) << Row(n);
        ClearShells();
        Clear({obj::obj_solid});
    }
}

// Walking on ground the yellow one turns for a player more than 48 behind it; it jumps (-4, -2 in
// water) at a kicked shell 16 to 24 ahead moving otherwise than it does; before an idle shell 5
// to 10 ahead, even one 16 lower, it slows to 0.5 and hops at an empty one (-2.6) or turns at an
// occupied one; with nothing ahead it is back at 1.
TEST_F(ShelllessColours, TheYellowChase) {
    constexpr double kNone = 1e9;
    struct Case {
        double hspeed, playerX;
        double kickedX, kickedH;
        double idleX, idleY, idleInside;
        bool water;
        double afterH, afterV, xscale;
    } cases[] = {
        {-1, 149, kNone, 0, kNone, 0, 0, false, 1, 0, 1},      // 49 behind: turns
        {-1, 148, kNone, 0, kNone, 0, 0, false, -1, 0, -1},    // 48 behind: keeps going
        {1, 20, kNone, 0, kNone, 0, 0, false, -1, 0, -1},
        {1, 300, 120, -2.7, kNone, 0, 0, false, 1, -4, 1},     // a kicked shell 20 ahead, coming
        {1, 300, 120, -2.7, kNone, 0, 0, true, 1, -2, 1},
        {1, 300, 120, 1, kNone, 0, 0, false, 1, 0, 1},         // the same way at its pace: no jump
        {1, 300, kNone, 0, 116, kShellTop, 0, false, 0.5, -2.6, 1},  // its box from 108: clear of the walker
        {1, 300, kNone, 0, 114, kShellTop + 16, 0, false, 0.5, -2.6, 1},
        {1, 300, kNone, 0, 116, kShellTop, 1, false, -0.5, 0, -1},
        {0.5, 300, kNone, 0, kNone, 0, 0, false, 1, 0, 1},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        Floor();
        Player(c.playerX, kFloor);
        CInstance* w = Walker(100, kShellTop, "obj_beachturtek_yellow");
        At(w)[v::ready] = 2;
        At(w).sprite_index = kYellowWalk;
        At(w).hspeed = c.hspeed;
        At(w)[v::xscale] = c.hspeed < 0 ? -1 : 1;
        if (c.water) Block("obj_swim", 0, 100, 300, 100);
        if (c.kickedX != kNone) {
            CInstance* k = world.Create(float(c.kickedX), float(kShellTop), "obj_shell_kicked");
            At(k).sprite_index = kPlainShell;
            At(k).hspeed = c.kickedH;
        }
        if (c.idleX != kNone) Shell(c.idleX, c.idleY, kPlainShell, c.idleInside);
        Perform(w, kStep, 0);
        EXPECT_NEAR(Real(At(w).hspeed), c.afterH, 1e-6) << Row(n);
        if (c.afterV != 0) EXPECT_NEAR(Real(At(w).vspeed), c.afterV, 1e-6) << Row(n);
        else EXPECT_GE(Real(At(w).vspeed), 0) << Row(n);
        EXPECT_EQ(Var(w, v::xscale), c.xscale) << Row(n);
        ClearShells();
        Clear({obj::obj_shell_kicked, obj::obj_solid});
    }
}

// Woken, the yellow one re-aims 60 steps on, then every 60 to 120: on ground toward the player
// (left with none), in the air only keeping the rhythm.
TEST_F(ShelllessColours, TheYellowReAims) {
    struct Case {
        bool player;
        double playerX, gravity, afterH;
    } cases[] = {{true, 300, 0, 1}, {true, 100, 0, 1}, {true, 20, 0, -1}, {false, 0, 0, -1}, {true, 300, 0.2, 0.25}};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        if (c.player) Player(c.playerX, kFloor);
        CInstance* w = Walker(100, 60, "obj_beachturtek_yellow");
        Perform(w, kAlarm, 10);
        EXPECT_EQ(Real(At(w).alarm[11]), 60) << Row(n);
        At(w).hspeed = 0.25;
        At(w).gravity = c.gravity;
        for (int k = 0; k < 8; ++k) {
            Perform(w, kAlarm, 11);
            const double next = Real(At(w).alarm[11]);
            EXPECT_GE(next, 60) << Row(n);
            EXPECT_LE(next, 120) << Row(n);
        }
        EXPECT_EQ(Real(At(w).hspeed), c.afterH) << Row(n);
        ClearShells();
    }
}
}  // namespace
