// The coloured shell walkers: what each starts with, how blue and yellow face the player and walk,
// yellow's re-aim and the turn it shows, the ledges blue and red turn at, and cyan's snap into a
// player just to its right.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
constexpr double kNoPlayer = -1;
class Colours : public ShellWorld {};
}  // namespace

TEST_F(Colours, EachStartsWithItsCorpsesAndPace) {
    struct Case {
        const char* object;
        double deathsprite, alt, imageSpeed;
    } cases[] = {
        {"obj_turtek", 628, 166, 1},        {"obj_turtek_blue", 620, 156, 0.15}, {"obj_turtek_cyan", 624, 166, 0.3},
        {"obj_turtek_red", 632, 167, 1},    {"obj_turtek_yellow", 639, 166, 0.15},
    };
    for (const Case& c : cases) {
        CInstance* t = Walker(100, 100, c.object);
        EXPECT_EQ(Var(t, v::vulnerable), 0) << c.object;
        EXPECT_EQ(Var(t, v::stomp), 0) << c.object;
        EXPECT_EQ(Var(t, v::edible), 1) << c.object;
        EXPECT_EQ(Var(t, v::deathsprite), c.deathsprite) << c.object;
        EXPECT_EQ(Var(t, v::deathsprite_alt), c.alt) << c.object;
        EXPECT_NEAR(Real(At(t).image_speed), c.imageSpeed, 1e-6) << c.object;
        EXPECT_EQ(Real(At(t).alarm[10]), 2) << c.object;
        ClearShells();
    }
}

// Blue and yellow face the player (a player level with them counts as right; none as left) and
// walk a pixel a step whatever speed they had; cyan and red keep the enemy parent's start.
TEST_F(Colours, TheStartTowardThePlayer) {
    struct Case {
        const char* object;
        double playerX, hspeed;
        double afterXscale, afterHspeed;
    } cases[] = {
        {"obj_turtek_blue", 150, 0.5, 1, 1},       {"obj_turtek_blue", 100, -2, 1, 1},
        {"obj_turtek_blue", 50, 0.5, -1, -1},      {"obj_turtek_blue", kNoPlayer, 0, -1, -1},
        {"obj_turtek_yellow", 150, -1, 1, 1},      {"obj_turtek_yellow", kNoPlayer, 1, -1, -1},
        {"obj_turtek_cyan", kNoPlayer, 0, -1, -0.5}, {"obj_turtek_red", 150, 0, 1, 0.5},
        {"obj_turtek_red", 150, -0.75, -1, -0.75},
    };
    for (const Case& c : cases) {
        if (c.playerX != kNoPlayer) Player(c.playerX, 300);
        CInstance* t = Walker(100, 100, c.object);
        At(t).hspeed = c.hspeed;
        At(t)[v::xscale] = c.hspeed > 0 ? 1 : -1;
        Perform(t, kAlarm, 10);
        const std::string what = std::string(c.object) + " " + std::to_string(c.playerX);
        EXPECT_EQ(Real(At(t).hspeed), c.afterHspeed) << what;
        if (std::string(c.object) != "obj_turtek_red" && std::string(c.object) != "obj_turtek_cyan")
            EXPECT_EQ(Var(t, v::xscale), c.afterXscale) << what;
        const bool yellow = std::string(c.object) == "obj_turtek_yellow";
        EXPECT_EQ(Real(At(t).alarm[11]), yellow ? 60 : -1) << what;
        ClearShells();
    }
}

// Yellow's re-aim: toward the player on the ground only, the next in 60 to 120 steps either way.
TEST_F(Colours, YellowReaimsOnTheGround) {
    struct Case {
        double gravity, playerX, hspeed, after;
    } cases[] = {
        {0, 150, -1, 1}, {0, 100, -1, 1}, {0, 40, 1, -1}, {0, kNoPlayer, 1, -1}, {0.3, 150, -1, -1},
    };
    for (const Case& c : cases) {
        if (c.playerX != kNoPlayer) Player(c.playerX, 300);
        CInstance* t = Walker(100, 100, "obj_turtek_yellow");
        At(t).gravity = c.gravity;
        At(t).hspeed = c.hspeed;
        const double xscale = Var(t, v::xscale);
        for (int k = 0; k < 20; ++k) {
            Perform(t, kAlarm, 11);
            EXPECT_GE(Real(At(t).alarm[11]), 60) << c.gravity << " " << c.playerX;
            EXPECT_LE(Real(At(t).alarm[11]), 120) << c.gravity << " " << c.playerX;
        }
        EXPECT_EQ(Real(At(t).hspeed), c.after) << c.gravity << " " << c.playerX;
        EXPECT_EQ(Var(t, v::xscale), xscale) << c.gravity << " " << c.playerX;
        ClearShells();
    }
}

// Yellow shows its turn when its speed differs from its facing before the step: a new walker still
// standing, or one the re-aim turned; a turn already showing runs on.
TEST_F(Colours, YellowShowsTheTurnItsAimMade) {
    struct Case {
        double xscale, hspeed, sprite, index;
        double after, afterIndex;
    } cases[] = {
        {-1, 0, 641, 1, 640, 0}, {1, -1, 641, 1, 640, 0}, {1, 1, 641, 1, 641, 1}, {1, -1, 640, 2, 640, 2},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* t = Walker(100, kShellTop, "obj_turtek_yellow");
        At(t)[v::xscale] = c.xscale;
        At(t).hspeed = c.hspeed;
        At(t).sprite_index = c.sprite;
        At(t).image_index = c.index;
        Perform(t, kStep, 0);
        EXPECT_EQ(Real(At(t).sprite_index), c.after) << c.xscale << " " << c.hspeed;
        EXPECT_NEAR(Real(At(t).image_index), c.afterIndex, 1e-6) << c.xscale << " " << c.hspeed;
        ClearShells();
    }
}

// Walking toward the player at a ledge: blue and red turn back there with their turn sprite; cyan
// and yellow walk off it.
TEST_F(Colours, BlueAndRedTurnAtLedges) {
    struct Case {
        const char* object;
        bool turns;
        double turnSprite;
    } cases[] = {
        {"obj_turtek_blue", true, 622}, {"obj_turtek_red", true, 635},
        {"obj_turtek_cyan", false, 626}, {"obj_turtek_yellow", false, 640},
    };
    for (const Case& c : cases) {
        Block("obj_solid", 0, kFloor, 160, 32);
        Player(400, 300);
        CInstance* t = Walker(140, kShellTop, c.object);
        bool turned = false;
        for (int frame = 0; frame < 120 && Exists(Id(t)); ++frame) {
            world.Step(1);
            if (Exists(Id(t)) && Real(At(t).hspeed) < 0 && Real(At(t).sprite_index) == c.turnSprite) turned = true;
        }
        EXPECT_EQ(turned, c.turns) << c.object;
        if (c.turns) {
            EXPECT_LE(Real(At(t).x), 160) << c.object;
            EXPECT_EQ(Real(At(t).y), kShellTop) << c.object;
        } else {
            EXPECT_TRUE(!Exists(Id(t)) || Real(At(t).y) > kShellTop + 16) << c.object;
        }
        ClearShells();
    }
}

// Cyan moves right by the first whole pixel, under 32, at which it would touch a player; a player
// further, to its left, or already touching leaves it where it is.
TEST_F(Colours, CyanSnapsIntoAPlayerJustToItsRight) {
    struct Case {
        double playerX, moved;
    } cases[] = {
        {120, 5}, {146, 31}, {147, 0}, {110, 0}, {60, 0}, {kNoPlayer, 0},
    };
    for (const Case& c : cases) {
        Floor();
        // The test player stands on its origin: columns x-8..x+7, rows y-16..y-1.
        if (c.playerX != kNoPlayer) Player(c.playerX, kFloor);
        CInstance* t = Walker(100, kShellTop, "obj_turtek_cyan");
        At(t).hspeed = 0;
        Perform(t, kStep, 0);
        EXPECT_EQ(Real(At(t).x), 100 + c.moved) << c.playerX;
        ClearShells();
    }
}
