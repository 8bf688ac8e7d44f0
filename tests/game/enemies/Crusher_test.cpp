// The stone crusher: what sets it off, the drop, the landing's thud, shake and puffs, the sit and
// the climb home, its faces and the touch that marks a drop; no player, and no ground.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kThud = 127;
constexpr int kWaiting = 0, kFalling = 1, kLanded = 2, kRising = 3;

class Crusher : public EnemiesWorld {
protected:
    // A crusher 24 x 32 about its centre: columns x-12..x+11, rows y-16..y+15.
    CInstance* Slab(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_slabbo"); }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    // Steps until it has landed (at most a room's fall).
    void StepUntilLanded(CInstance* c) {
        for (int k = 0; k < 200 && Ready(c) != kLanded; ++k) world.Step(1);
    }
};
}  // namespace

// The nearest player sets it off only strictly within 32 pixels beyond either edge of its box,
// and only when lower than its origin.
TEST_F(Crusher, ItDropsForAPlayerStrictlyInsideTheWindowAndBelowIt) {
    struct Case {
        double x, y;
        bool drops;
    } cases[] = {
        {100, kFloor, true}, {88 - 32, kFloor, false}, {88 - 31, kFloor, true}, {111 + 32, kFloor, false},
        {111 + 31, kFloor, true}, {100, 100, false},   {100, 101, true},       {100, 60, false},
    };
    for (const Case& c : cases) {
        Floor();
        Player(c.x, c.y);
        CInstance* slab = Slab();
        world.Step(1);
        EXPECT_EQ(Ready(slab), c.drops ? kFalling : kWaiting) << c.x << "," << c.y;
        ClearAll();
    }
}

// Landing: the thud at its x and the player's height, two puffs at its bottom corners, 60 steps
// sitting, then a pixel a step up until it hangs where it started, ready again.
TEST_F(Crusher, ItLandsSitsAndClimbsHome) {
    Floor();
    CInstance* player = Player(100);
    CInstance* slab = Slab();
    Sounds sounds;
    StepUntilLanded(slab);
    ASSERT_EQ(Ready(slab), kLanded);
    EXPECT_EQ(Real(At(slab).bbox_bottom), kFloor - 1);
    const auto placed = sounds.Placed();
    ASSERT_EQ(placed.size(), 1u);
    const auto& thud = placed[0];
    EXPECT_EQ(thud[0].Real(), kThud);
    EXPECT_EQ(thud[1].Real(), 100);
    EXPECT_EQ(thud[2].Real(), Real(At(player).y));
    const auto smokes = All(obj::obj_smoke);
    ASSERT_EQ(smokes.size(), 2u);
    EXPECT_EQ(Real(At(smokes[0]).x), 88);
    EXPECT_EQ(Real(At(smokes[1]).x), 111);
    for (CInstance* s : smokes) {
        EXPECT_EQ(Real(At(s).sprite_index), kPuff);
        EXPECT_EQ(Real(At(s).y), kFloor - 1);
    }
    const double landedY = Real(At(slab).y);
    world.Step(59);
    EXPECT_EQ(Ready(slab), kLanded);
    EXPECT_EQ(Real(At(slab).y), landedY);
    world.Step(1);
    EXPECT_EQ(Ready(slab), kRising);
    EXPECT_EQ(Real(At(slab).y), landedY - 1);
    world.Step(1);
    EXPECT_EQ(Real(At(slab).y), landedY - 2);
    for (int k = 0; k < 200 && Ready(slab) == kRising; ++k) world.Step(1);
    EXPECT_EQ(Real(At(slab).y), 100);
    EXPECT_EQ(Real(At(slab).vspeed), 0);
    EXPECT_EQ(Var(slab, v::owo), 0);
    ClearAll();
}

// The shake's side is where the nearest player stands at the landing: well left, well right, near.
TEST_F(Crusher, TheLandingShakesTowardsThePlayersSide) {
    struct Case {
        double x, side;
    } cases[] = {{100 - 65, 2}, {100 - 64, 0}, {100, 0}, {100 + 64, 0}, {100 + 65, 1}};
    for (const Case& c : cases) {
        Floor();
        CInstance* player = Player(100);
        CInstance* slab = Slab();
        world.Step(1);
        ASSERT_EQ(Ready(slab), kFalling);
        At(player).x = float(c.x);
        G[v::vibcontrol] = -1;
        StepUntilLanded(slab);
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), c.side) << c.x;
        ClearAll();
    }
}

// The face: alert only while waiting with a player at or below it within 64 pixels of the box;
// angry while falling or sitting; calm while climbing.
TEST_F(Crusher, ItsFaceFollowsItsStateAndThePlayer) {
    struct Case {
        double x, y;
        int ready;
        double face;
    } cases[] = {
        {100, kFloor, kWaiting, 1}, {88 - 63, kFloor, kWaiting, 1}, {88 - 64, kFloor, kWaiting, 0},
        {111 + 63, kFloor, kWaiting, 1}, {111 + 64, kFloor, kWaiting, 0}, {100, 99, kWaiting, 0},
        {100, 100, kWaiting, 1}, {100, kFloor, kFalling, 2}, {100, kFloor, kLanded, 2}, {100, kFloor, kRising, 0},
    };
    for (const Case& c : cases) {
        Player(c.x, c.y);
        CInstance* slab = Slab();
        At(slab)[v::ready] = c.ready;
        Perform(slab, kStep, 2);
        EXPECT_EQ(Real(At(slab).image_index), c.face) << c.x << "," << c.y << " ready " << c.ready;
        EXPECT_EQ(Var(slab, v::xscale), c.x >= 100 ? 1 : -1) << c.x;
        ClearAll();
    }
}

// Only a touch while it falls marks the drop, once: angry, or now and then the rare face, kept
// until it is home again.
TEST_F(Crusher, OnlyATouchWhileFallingMarksTheDrop) {
    for (int ready : {kWaiting, kLanded, kRising}) {
        CInstance* player = Player(300);
        CInstance* slab = Slab();
        At(slab)[v::ready] = ready;
        Run(slab, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(slab, v::owo), 0) << ready;
        ClearAll();
    }
    int rare = 0;
    for (int k = 0; k < 400; ++k) {
        CInstance* player = Player(300);
        CInstance* slab = Slab();
        At(slab)[v::ready] = kFalling;
        Run(slab, kCollision, obj::obj_playerparent, player);
        const double owo = Var(slab, v::owo);
        ASSERT_TRUE(owo == 1 || owo == 2) << owo;
        rare += owo == 2;
        Run(slab, kCollision, obj::obj_playerparent, player);  // a second touch changes nothing
        EXPECT_EQ(Var(slab, v::owo), owo);
        Perform(slab, kStep, 2);
        EXPECT_EQ(Real(At(slab).image_index), owo == 2 ? 3 : 2);
        ClearAll();
    }
    EXPECT_GT(rare, 0);
    EXPECT_LT(rare, 60);
}

TEST_F(Crusher, WithNoPlayerItWaitsCalmFacingLeft) {
    Floor();
    CInstance* slab = Slab();
    world.Step(30);
    EXPECT_EQ(Ready(slab), kWaiting);
    EXPECT_EQ(Real(At(slab).image_index), 0);
    EXPECT_EQ(Var(slab, v::xscale), -1);
    EXPECT_EQ(Real(At(slab).y), 100);
    ClearAll();
}

// With nothing under it, it falls at the capped speed (4, and the step's gravity on top) and
// never comes back.
TEST_F(Crusher, WithNoGroundItFallsOnAndOn) {
    Player(100, 300);
    CInstance* slab = Slab();
    world.Step(150);
    EXPECT_EQ(Ready(slab), kFalling);
    const double y = Real(At(slab).y);
    world.Step(1);
    EXPECT_NEAR(Real(At(slab).y) - y, 4.2, 1e-4);
    EXPECT_GT(y, 100 + 4 * 100);
    EXPECT_TRUE(All(obj::obj_smoke).empty());
    ClearAll();
}
