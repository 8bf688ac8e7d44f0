// The slime bubble (obj_slimebubble, a drifting ghost's child): waking near the view (64 above, 32
// to the sides, not below), the way it drifts, its wave about the placed height, its removal past
// a side once well inside, its translucent draw and corpse.
#include "WaterEnemiesWorld.h"

#include <cmath>

using namespace water_enemies_test;

namespace {
class SlimeBubble : public WaterEnemiesWorld {
protected:
    CInstance* Bubble(double x, double y) { return Fish("obj_slimebubble", x, y); }
    static double Stage(CInstance* i) { return Var(i, v::activated); }
};
}  // namespace

TEST_F(SlimeBubble, ItTakesTheGhostFamilysFlags) {
    CInstance* b = Bubble(500, 100);
    EXPECT_EQ(Var(b, v::vulnerable), 3);
    EXPECT_EQ(Var(b, v::stomp), 2);
    EXPECT_EQ(Var(b, v::edible), 2);
    EXPECT_EQ(Var(b, v::deathsprite), Sprite(b));
    EXPECT_EQ(Var(b, v::stompsprite), Sprite(b));
    EXPECT_EQ(Real(At(b).image_speed), 0.125);
    EXPECT_EQ(Stage(b), 0);
    EXPECT_EQ(Var(b, v::timer), 0);
    EXPECT_EQ(H(b), 0);
}

// It wakes inside the view grown by 32 at the sides and 64 above (edges included), not below.
TEST_F(SlimeBubble, ItWakesNearTheView) {
    struct Case {
        double x, y;
        bool wakes;
    } const cases[] = {{160, -64, true}, {160, -65, false}, {-32, 100, true}, {-33, 100, false},
                       {352, 100, true}, {353, 100, false}, {160, 240, true}, {160, 241, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CInstance* b = Bubble(c.x, c.y);
        Perform(b, kStep, 0);
        EXPECT_EQ(Stage(b) != 0, c.wakes);
        EXPECT_EQ(H(b) != 0, c.wakes);
        ClearWater();
    }
}

// It drifts a pixel a step toward the player's side as it wakes: left only for a player to its
// left; level with it, to its right or with none, right. It never turns after.
TEST_F(SlimeBubble, ItDriftsTowardThePlayer) {
    struct Case {
        bool player;
        double offset, hspeed;
    } const cases[] = {{true, -50, -1}, {true, 50, 1}, {true, 0, 1}, {false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player ? std::to_string(c.offset) : "no player");
        CInstance* player = c.player ? Player(160 + c.offset, kFloor) : nullptr;
        CInstance* b = Bubble(160, 120);
        world.Step(1);
        EXPECT_EQ(H(b), c.hspeed);
        if (player) At(player).x = float(160 - c.offset * 4);
        world.Step(20);
        EXPECT_EQ(H(b), c.hspeed);
        EXPECT_EQ(X(b), 160 + 21 * c.hspeed);
        ClearWater();
    }
}

// Its height is set from the wave each step, 48 above and below the placed height, starting at it
// and going down the screen: after step k, ystart + 48 sin(0.0225 (k - 1)).
TEST_F(SlimeBubble, ItBobsOnTheWaveAboutItsPlacedHeight) {
    Player(300, kFloor);
    CInstance* b = Bubble(20, 120);
    double low = 120, high = 120;
    for (int k = 1; k <= 300; ++k) {
        world.Step(1);
        ASSERT_NEAR(Y(b), 120 + 48 * std::sin(0.0225 * (k - 1)), 1e-3) << k;
        low = std::min(low, Y(b));
        high = std::max(high, Y(b));
        if (k == 1) EXPECT_EQ(Y(b), 120);
        if (k == 2) EXPECT_GT(Y(b), 120);
    }
    EXPECT_NEAR(high, 168, 0.05);
    EXPECT_NEAR(low, 72, 0.05);
    EXPECT_EQ(Var(b, v::timer), 300);
}

// Only once it has been 32 pixels inside the view does it go, and then only more than 32 past a
// side; one that wakes but never comes that far in drifts on.
TEST_F(SlimeBubble, ItGoesPastASideOnlyOnceWellInside) {
    struct Case {
        double stage, x;
        bool removed;
    } const cases[] = {{2, 352, false}, {2, 352.5, true}, {2, -32, false}, {2, -32.5, true},
                       {1, 400, false}, {1, -100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " at " + std::to_string(c.x));
        CInstance* b = Bubble(160, 120);
        At(b)[v::activated] = c.stage;
        At(b).hspeed = 1;
        At(b).x = float(c.x);
        const Value id = Id(b);
        Perform(b, kStep, 0);
        EXPECT_EQ(Exists(id), !c.removed);
        ClearWater();
    }
    // Played: woken 50 above the view, its wave never brings it into the view: it drifts out and on.
    Player(300, kFloor);
    CInstance* above = Bubble(100, -50);
    const Value aboveId = Id(above);
    CInstance* inside = Bubble(100, 120);
    const Value insideId = Id(inside);
    world.Step(400);
    EXPECT_TRUE(Exists(aboveId));
    EXPECT_EQ(Stage(above), 1);
    EXPECT_GT(X(above), 400);
    EXPECT_FALSE(Exists(insideId));
}

// Leaving the view at the top or bottom does not remove it.
TEST_F(SlimeBubble, ItStaysWhenTheViewLeavesItAboveOrBelow) {
    for (double viewY : {-600.0, 600.0}) {
        SCOPED_TRACE(viewY);
        View();
        Player(300, kFloor);
        CInstance* b = Bubble(100, 120);
        const Value id = Id(b);
        world.Step(2);
        ASSERT_EQ(Stage(b), 2);
        View(0, viewY);
        world.Step(100);
        EXPECT_TRUE(Exists(id));
        ClearWater();
    }
}

// Drawn unmirrored at 0.7 alpha; killed, its corpse is as translucent.
TEST_F(SlimeBubble, ItAndItsCorpseAreTranslucent) {
    Player(20, kFloor);
    CInstance* b = Bubble(160.4, 120.4);
    world.Step(1);
    At(b)[v::xscale] = -1;
    const double sprite = Sprite(b);
    EXPECT_EQ(DrawnReals(b), (std::vector<std::vector<double>>{
                                 {sprite, -1, std::round(X(b)), std::round(Y(b)), 1, 1, 0, 16777215, 0.7}}));
    Perform(b, kOther, kKilled);
    ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
    CInstance* corpse = First(obj::obj_enemy_dead);
    EXPECT_NEAR(Real(At(corpse).image_alpha), 0.7, 1e-6);
    EXPECT_EQ(Sprite(corpse), sprite);
    EXPECT_EQ(Count(obj::obj_slimebubble), 0);
}
