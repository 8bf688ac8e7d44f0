// The squid (obj_blooper): its thrust towards the player's side from more than 16 pixels below,
// the glide, the rest with its frame, the sink, and the ceiling 48 pixels below view 0's top.
#include "WaterEnemiesWorld.h"

#include <cmath>

using namespace water_enemies_test;

namespace {
constexpr double kSquidCorpse = 215;

class Squid : public WaterEnemiesWorld {
protected:
    CInstance* Blooper(double x, double y) { return Fish("obj_blooper", x, y); }
    static double Ready(CInstance* i) { return Var(i, v::ready); }
};
}  // namespace

TEST_F(Squid, CreateGivesTheSquidFlags) {
    CInstance* s = Blooper(160, 150);
    EXPECT_EQ(Var(s, v::vulnerable), 0);
    EXPECT_EQ(Var(s, v::stomp), 2);
    EXPECT_EQ(Var(s, v::edible), 1);
    EXPECT_EQ(Var(s, v::xscale), 1);
    EXPECT_EQ(Ready(s), 0);
    EXPECT_EQ(Var(s, v::deathsprite), kSquidCorpse);
    EXPECT_EQ(Var(s, v::swimming), 1);
    EXPECT_EQ(Real(At(s).image_speed), 0);
}

// More than 16 pixels below the player it thrusts at 3, up and right for a player to its right,
// up and left otherwise (straight above too); level with it, 16 below, or with no player, it sinks.
TEST_F(Squid, ItThrustsFromBelowTowardThePlayersSide) {
    struct Case {
        bool player;
        double playerX, squidY;
        bool thrusts;
        double direction;
    } const cases[] = {
        {true, 200, 150, true, 45},  {true, 160, 150, true, 135}, {true, 100, 150, true, 135},
        {true, 200, 126, false, 0},  {true, 200, 126.5, true, 45}, {true, 200, 110, false, 0},
        {false, 0, 180, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerX) + " squid at " + std::to_string(c.squidY) + (c.player ? "" : " no player"));
        Pool();
        if (c.player) Player(c.playerX, 110);
        CInstance* s = Blooper(160, c.squidY);
        Perform(s, kStep, 0);
        EXPECT_EQ(Ready(s), c.thrusts ? 1 : 0);
        if (c.thrusts) {
            EXPECT_NEAR(Real(At(s).speed), 3, 1e-6);
            EXPECT_NEAR(Real(At(s).direction), c.direction, 1e-4);
            EXPECT_EQ(Real(At(s).gravity), 0);
            EXPECT_NEAR(Real(At(s).friction), 0.1, 1e-6);
            EXPECT_EQ(Alarm(s, 0), 40);
        } else {
            EXPECT_EQ(Real(At(s).friction), 0);
            EXPECT_NEAR(Real(At(s).gravity), 0.1, 1e-6);
        }
        ClearWater();
    }
}

// Played: a 30-step glide, then a 40-step rest on frame 1 for its first 20 steps, sinking; still
// low enough, it thrusts again on the step the rest ends. Frame 1 shows at no other time. Its
// Step caps the sink at 0.5 before the step's gravity is added, so it sinks 0.6 a step.
TEST_F(Squid, ItPulsesGlideThenRest) {
    Pool();
    Player(100, 110);
    CInstance* s = Blooper(200, 190);
    std::vector<std::pair<double, int>> phases;  // each ready value and its steps
    int restFrames = 0;
    double top = Y(s);
    for (int step = 0; step < 71; ++step) {
        world.Step(1);
        if (phases.empty() || phases.back().first != Ready(s)) phases.push_back({Ready(s), 0});
        ++phases.back().second;
        if (Frame(s) == 1) {
            ++restFrames;
            EXPECT_EQ(Ready(s), 2) << step;
            EXPECT_GT(Alarm(s, 0), 20) << step;
        }
        if (Ready(s) == 2) EXPECT_LE(Vs(s), 0.6 + 1e-6) << step;
        top = std::min(top, Y(s));
    }
    EXPECT_EQ(phases, (std::vector<std::pair<double, int>>{{1, 30}, {2, 40}, {1, 1}}));
    EXPECT_EQ(restFrames, 20);
    EXPECT_NEAR(top, 190 - 43.5 * std::sqrt(0.5), 0.01) << "risen by the glide: 2.9, 2.8 ... 0.1 at 45 degrees";
}

// With no player it never thrusts: it sinks, its Step holding it to 0.5 before the step's gravity.
TEST_F(Squid, WithNoPlayerItSinks) {
    Pool();
    CInstance* s = Blooper(160, 110);
    world.Step(60);
    EXPECT_EQ(Ready(s), 0);
    EXPECT_NEAR(Vs(s), 0.6, 1e-6);
    Perform(s, kStep, 0);
    EXPECT_EQ(Vs(s), 0.5);
    EXPECT_GT(Y(s), 130);
    EXPECT_EQ(Frame(s), 0);
}

// It is held 48 pixels below the top of view 0, wherever that view is.
TEST_F(Squid, ItIsHeldBelowTheTopOfView0) {
    for (double top : {0.0, 100.0}) {
        SCOPED_TRACE(top);
        View(0, top);
        CInstance* s = Blooper(160, top + 20);
        Perform(s, kStep, 0);
        EXPECT_EQ(Y(s), top + 48);
        At(s).y = float(top + 60);
        Perform(s, kStep, 0);
        EXPECT_EQ(Y(s), top + 60);
        ClearWater();
    }
}

// Drawn a pixel below its place, by its facing.
TEST_F(Squid, ItIsDrawnAPixelLow) {
    CInstance* s = Blooper(160.4, 150.6);
    EXPECT_EQ(DrawnReals(s), (std::vector<std::vector<double>>{{Sprite(s), -1, 160, 152, 1, 1, 0, 16777215, 1}}));
}
