// The two urchins: the marker-guided one (obj_urchin) choosing its way from the marker under it,
// stopping at walls, end markers and (going down) one-way floors on the 16-pixel grid; the
// wall-crawling one (obj_urchin_wall) starting toward the player and going round a block's
// outline; and their shared sprite cycle.
#include "WaterEnemiesWorld.h"

#include <cmath>

using namespace water_enemies_test;

namespace {
constexpr double kSpines = 1501, kAtRest = 1502;

class Urchins : public WaterEnemiesWorld {
protected:
    CInstance* Urchin(double x, double y, const char* object = "obj_urchin") { return Fish(object, x, y); }
    static double DistanceToSolid(CInstance* i) {
        txl::Instance self{nullptr};
        double distance = -1;
        TXL_WITH(Id(i)) distance = bi::distance_to_object({obj::obj_solid}).Real();
        return distance;
    }
    static double Dir(CInstance* i) { return std::fmod(Real(At(i).direction) + 360, 360); }
};
}  // namespace

TEST_F(Urchins, CreateGivesTheUrchinFlags) {
    for (const char* object : {"obj_urchin", "obj_urchin_wall"}) {
        SCOPED_TRACE(object);
        CInstance* u = Urchin(64, 64, object);
        EXPECT_EQ(Var(u, v::vulnerable), 1);
        EXPECT_EQ(Var(u, v::stomp), 2);
        EXPECT_EQ(Var(u, v::edible), 2);
        EXPECT_EQ(Var(u, v::deathsprite), kSpines);
        EXPECT_EQ(Var(u, v::swimming), std::string(object) == "obj_urchin" ? 0 : 1);
        EXPECT_NEAR(Real(At(u).image_speed), 0.09, 1e-6);
        EXPECT_EQ(Alarm(u, 0), 60);
        EXPECT_EQ(Alarm(u, 10), std::string(object) == "obj_urchin" ? 60 : 2);
        ClearWater();
    }
}

// The first marker under it in the order up, down, left, right sets one speed; a marker beside it
// on the grid, or none, leaves it still.
TEST_F(Urchins, TheMarkerUnderItChoosesTheWay) {
    struct Case {
        std::vector<const char*> markers;
        double dx, hspeed, vspeed;
    } const cases[] = {
        {{"obj_up"}, 0, 0, -0.5},          {{"obj_down"}, 0, 0, 0.5},          {{"obj_left"}, 0, -0.5, 0},
        {{"obj_right"}, 0, 0.5, 0},        {{"obj_right", "obj_up"}, 0, 0, -0.5}, {{"obj_left", "obj_down"}, 0, 0, 0.5},
        {{"obj_right", "obj_left"}, 0, -0.5, 0}, {{}, 0, 0, 0},            {{"obj_up"}, 16, 0, 0},
        {{"obj_endmarker"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const char* m : c.markers) names += std::string(m) + " ";
        SCOPED_TRACE(names + "at " + std::to_string(c.dx));
        for (const char* m : c.markers) Marker(m, 64 + c.dx, 64);
        CInstance* u = Urchin(64, 64);
        Perform(u, kAlarm, 10);
        EXPECT_EQ(H(u), c.hspeed);
        EXPECT_EQ(Vs(u), c.vspeed);
        ClearWater();
    }
}

// It stops inside a wall, an end marker, or a one-way floor it moves down into (not up through):
// speed 0, snapped to the nearest grid point, the wait restarted.
TEST_F(Urchins, WhatStopsIt) {
    struct Case {
        const char* object;
        double hspeed, vspeed;
        bool stops;
    } const cases[] = {
        {"obj_solid", 0.5, 0, true},       {"obj_solid", 0, -0.5, true},    {"obj_endmarker", -0.5, 0, true},
        {"obj_semisolid", 0, 0.5, true},   {"obj_semisolid", 0, -0.5, false}, {"obj_semisolid", 0.5, 0, false},
        {"obj_up", 0.5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.hspeed) + "," + std::to_string(c.vspeed));
        Block(c.object, 80, 64, 16, 16);
        CInstance* u = Urchin(72.5, 64);  // half inside the block's cell
        At(u).hspeed = float(c.hspeed);
        At(u).vspeed = float(c.vspeed);
        At(u).alarm[10] = 5;
        Perform(u, kStep, 0);
        EXPECT_EQ(Real(At(u).speed), c.stops ? 0 : 0.5);
        EXPECT_EQ(X(u), c.stops ? 80 : 72.5);  // 72.5 is nearer 80 than 64
        EXPECT_EQ(Alarm(u, 10), c.stops ? 60 : 5);
        ClearWater();
    }
}

// Played along markers on the grid: right from its start at the 60th step, stopped by an end
// marker on the cell it has just left, 60 steps later down from the marker there, stopped by a
// one-way floor below; with no marker under it then, it stays for good.
TEST_F(Urchins, ItFollowsTheMarkersCellToCell) {
    Marker("obj_right", 64, 64);
    Marker("obj_endmarker", 128, 64);
    Marker("obj_down", 112, 64);
    Block("obj_semisolid", 96, 144, 48, 16);
    CInstance* u = Urchin(64, 64);
    world.Step(59);
    EXPECT_EQ(X(u), 64);
    world.Step(1);
    EXPECT_EQ(H(u), 0.5);
    int moving = 0;
    while (H(u) != 0 && moving < 400) {
        world.Step(1);
        ++moving;
    }
    EXPECT_EQ(moving, 98);  // 49 pixels: its box meets the end marker's cell once a whole pixel in
    EXPECT_EQ(X(u), 112);
    EXPECT_EQ(Y(u), 64);
    world.Step(59);
    EXPECT_EQ(Vs(u), 0);
    world.Step(1);
    EXPECT_EQ(Vs(u), 0.5);
    world.Step(300);
    EXPECT_EQ(X(u), 112);
    EXPECT_EQ(Y(u), 128);
    EXPECT_EQ(Real(At(u).speed), 0);
}

// Placed inside an end marker it stops again every step and never leaves, the wait restarting.
TEST_F(Urchins, InsideAnEndMarkerItStaysPut) {
    Marker("obj_endmarker", 64, 64);
    Marker("obj_right", 64, 64);
    CInstance* u = Urchin(64, 64);
    world.Step(300);
    EXPECT_EQ(X(u), 64);
    EXPECT_EQ(Alarm(u, 10), 60);
}

// The sprite cycle: the spines from the 60th step, for 29 steps (this runner lowers the alarm Alarm
// 0 sets in that same step, one of its 30), then the rest sprite for 60 to 180 steps, again.
TEST_F(Urchins, TheSpinesComeOutOnTheirCycle) {
    for (const char* object : {"obj_urchin", "obj_urchin_wall"}) {
        SCOPED_TRACE(object);
        CInstance* u = Urchin(64, 64, object);
        EXPECT_EQ(Sprite(u), kAtRest);
        world.Step(59);
        EXPECT_EQ(Sprite(u), kAtRest);
        std::vector<std::pair<double, int>> phases;  // each sprite and how long it showed
        for (int s = 0; s < 1200; ++s) {
            world.Step(1);
            if (phases.empty() || phases.back().first != Sprite(u)) phases.push_back({Sprite(u), 0});
            ++phases.back().second;
        }
        ASSERT_GE(phases.size(), 6u);
        for (size_t k = 0; k + 1 < phases.size(); ++k) {
            EXPECT_EQ(phases[k].first, k % 2 == 0 ? kSpines : kAtRest) << k;
            if (k % 2 == 0) EXPECT_EQ(phases[k].second, 29) << k;
            else {
                EXPECT_GE(phases[k].second, 60) << k;
                EXPECT_LE(phases[k].second, 180) << k;
            }
        }
        ClearWater();
    }
}

// Drawn as it stands: not mirrored, not turned, opaque.
TEST_F(Urchins, ItIsDrawnPlain) {
    CInstance* u = Urchin(64.4, 63.6, "obj_urchin_wall");
    At(u)[v::xscale] = -1;
    At(u).direction = 90;
    EXPECT_EQ(DrawnReals(u), (std::vector<std::vector<double>>{{kAtRest, -1, 64, 64, 1, 1, 0, 16777215, 1}}));
}

// The crawler's start: one pixel into a floor it rests on (then meeting it to its left too), or
// hung in open water facing left; then the way the player's side gives, right when level with
// it, left with none, whatever the placement chose.
TEST_F(Urchins, TheCrawlerStartsTowardThePlayer) {
    struct Case {
        bool player;
        double playerX, direction;
    } const cases[] = {{true, 200, 0}, {true, 96, 0}, {true, 20, 180}, {false, 0, 180}};
    for (bool floor : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((floor ? "on a floor, " : "hung, ") + (c.player ? std::to_string(c.playerX) : "no player"));
            if (floor) Block("obj_solid", 0, 160, 320, 16);
            if (c.player) Player(c.playerX, 160);
            CInstance* u = Urchin(96, 144, "obj_urchin_wall");
            EXPECT_EQ(Y(u), floor ? 145 : 144);
            EXPECT_EQ(Dir(u), floor ? 0 : 180);
            Perform(u, kAlarm, 10);
            EXPECT_EQ(Real(At(u).speed), 0.5);
            EXPECT_EQ(Dir(u), c.direction);
            ClearWater();
        }
    }
}

// Sent left on a flat floor with open space above, it turns up, then right, and crawls right
// along the floor.
TEST_F(Urchins, SentLeftOnAFloorItTurnsBackRight) {
    Block("obj_solid", 0, 160, 320, 16);
    Player(20, 160);
    CInstance* u = Urchin(96, 144, "obj_urchin_wall");
    world.Step(1);
    const double startY = Y(u);
    world.Step(1);  // sent left, and at once up: nothing above it to cling to
    EXPECT_EQ(Dir(u), 90);
    EXPECT_EQ(Y(u), startY - 1);  // the turn's half pixel, then the step's motion
    world.Step(1);
    EXPECT_EQ(Dir(u), 0);
    world.Step(40);
    EXPECT_EQ(Dir(u), 0);
    EXPECT_GT(X(u), 100);
}

// Round a block it goes clockwise: along the top, down the right side, along the bottom, up the
// left side, and on round, never more than a pixel off the outline.
TEST_F(Urchins, TheCrawlerGoesRoundABlock) {
    Block("obj_solid", 96, 96, 64, 32);
    Player(300, 200);
    CInstance* u = Urchin(112, 80, "obj_urchin_wall");
    std::vector<double> ways;
    for (int s = 0; s < 1200; ++s) {
        world.Step(1);
        if (Real(At(u).speed) == 0) continue;
        if (ways.empty() || ways.back() != Dir(u)) ways.push_back(Dir(u));
        ASSERT_LE(DistanceToSolid(u), 1.5) << s;  // a diagonal pixel off at a corner
    }
    // Each outer corner is one clockwise turn. (Sunk a pixel into the top, it first meets that as
    // a wall ahead and climbs half a pixel out: one turn the other way at the start.)
    ASSERT_GE(ways.size(), 10u) << "two laps";
    EXPECT_LE(ways.size(), 12u) << "not turning on the spot";
    EXPECT_EQ(ways[0], 90);
    for (size_t k = 1; k < ways.size(); ++k) EXPECT_EQ(ways[k], std::fmod(ways[k - 1] + 270, 360)) << k;
}
