// The small crushers: the hopper's first hop towards the player, its alternating hops every 100
// steps after landing and its safety after a bounce; the dropper's trigger, landing and faces.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class SmallCrushers : public EnemiesWorld {
protected:
    static constexpr double kLandSound = 24, kDust = 1318;
    static constexpr int kWaiting = 0, kFalling = 1, kLanded = 2, kRising = 3;
    // 16 x 16 standing on its origin: columns x-8..x+7, rows y-16..y-1.
    CInstance* Hopper(double x = 100, double y = kFloor) { return world.Create(float(x), float(y), "obj_thwimp"); }
    CInstance* Dropper(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_thwimp_alt"); }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    // Steps until the hopper leaves the ground; how many it took (or -1).
    int StepsToHop(CInstance* h, int limit = 300) {
        for (int k = 1; k <= limit; ++k) {
            world.Step(1);
            if (Real(At(h).vspeed) < 0) return k;
        }
        return -1;
    }
    int StepsToLand(CInstance* h) {
        for (int k = 1; k <= 300; ++k) {
            world.Step(1);
            if (Var(h, v::jumping) == 0) return k;
        }
        return -1;
    }
};
}  // namespace

// The first hop goes towards the first player (level counts as right), left with none; the hops
// then alternate, 100 steps after each landing, each landing with its sound.
TEST_F(SmallCrushers, TheHopperHopsTowardsThePlayerThenAlternates) {
    struct Case {
        bool player;
        double offset, first;
    } cases[] = {{true, 60, 1}, {true, -60, -1}, {true, 0, 1}, {false, 0, -1}};
    for (const Case& c : cases) {
        Floor();
        if (c.player) Player(100 + c.offset, 100);  // above, out of its reach
        CInstance* hopper = Hopper();
        EXPECT_EQ(StepsToHop(hopper), 100) << c.offset;
        EXPECT_FLOAT_EQ(float(Real(At(hopper).hspeed)), float(1.05 * c.first)) << c.offset;
        Sounds sounds;
        ASSERT_GT(StepsToLand(hopper), 0) << c.offset;
        EXPECT_EQ(sounds.Of(kLandSound), 1) << c.offset;
        EXPECT_EQ(Real(At(hopper).hspeed), 0) << c.offset;
        EXPECT_EQ(Real(At(hopper).bbox_bottom), kFloor - 1) << c.offset;
        EXPECT_EQ(StepsToHop(hopper), 100) << c.offset;
        EXPECT_FLOAT_EQ(float(Real(At(hopper).hspeed)), float(-1.05 * c.first)) << c.offset;
        ClearAll();
    }
}

// Placed in the air it falls and lands quietly, and still hops 100 steps after it was made.
TEST_F(SmallCrushers, AHopperPlacedInTheAirLandsQuietly) {
    Floor();
    CInstance* hopper = Hopper(100, 150);
    Sounds sounds;
    world.Step(60);
    EXPECT_EQ(Real(At(hopper).bbox_bottom), kFloor - 1);
    EXPECT_EQ(sounds.Of(kLandSound), 0);
    EXPECT_EQ(StepsToHop(hopper), 40);
}

// A player on its top with a spin jump or riding makes it ignore contact for 10 steps; a plain
// jump on top, or a spin jump beside it, does not.
TEST_F(SmallCrushers, ABounceOffTheHopperIsSafeForTenSteps) {
    struct Case {
        double feet, jumpstyle, mount;
        bool safe;
    } cases[] = {
        {184, 1, 0, true}, {184, 0, 1, true}, {184, 0, 0, false}, {200, 1, 0, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* hopper = Hopper();
        CInstance* player = Player(100, c.feet);
        At(player)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        Run(hopper, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(hopper, v::stomp), c.safe ? -1 : 2) << c.feet << " " << c.jumpstyle << " " << c.mount;
        At(player).x = 300;
        G[v::mount] = 0;
        world.Step(9);
        EXPECT_EQ(Var(hopper, v::stomp), c.safe ? -1 : 2) << c.feet;
        world.Step(1);
        EXPECT_EQ(Var(hopper, v::stomp), 2) << c.feet;
        ClearAll();
    }
}

// The dropper falls only for the first player strictly below its origin and within 32 pixels
// beyond its box; it lands with its sound and dust (no shake), sits 60 steps and climbs home.
TEST_F(SmallCrushers, TheDropperFallsOnAPlayerBelowAndClimbsHome) {
    struct Case {
        double x, y;
        bool drops;
    } cases[] = {{100, kFloor, true}, {92 - 32, kFloor, false}, {92 - 31, kFloor, true}, {107 + 32, kFloor, false},
                 {100, 100, false},   {100, 101, true}};
    for (const Case& c : cases) {
        Floor();
        Player(c.x, c.y);
        CInstance* dropper = Dropper();
        world.Step(1);
        EXPECT_EQ(Ready(dropper), c.drops ? kFalling : kWaiting) << c.x << "," << c.y;
        ClearAll();
    }
    Floor();
    CInstance* player = Player(100);
    CInstance* dropper = Dropper();
    Sounds sounds;
    G[v::vibcontrol] = -1;
    for (int k = 0; k < 200 && Ready(dropper) != kLanded; ++k) world.Step(1);
    ASSERT_EQ(Ready(dropper), kLanded);
    EXPECT_EQ(Real(At(dropper).bbox_bottom), kFloor - 1);
    EXPECT_EQ(sounds.Of(kLandSound), 1);
    EXPECT_EQ(Value(G[v::vibcontrol]).Real(), -1);
    const auto smokes = All(obj::obj_smoke);
    ASSERT_EQ(smokes.size(), 2u);
    for (CInstance* s : smokes) EXPECT_EQ(Real(At(s).sprite_index), kDust);
    At(player).x = 300;
    world.Step(60);
    EXPECT_EQ(Ready(dropper), kRising);
    for (int k = 0; k < 200 && Ready(dropper) == kRising; ++k) world.Step(1);
    EXPECT_EQ(Ready(dropper), kWaiting);
    EXPECT_EQ(Real(At(dropper).y), 100);
}

// Its two faces: the rare one only after a marked drop, while it falls or sits.
TEST_F(SmallCrushers, TheDroppersRareFaceShowsOnlyForAMarkedDrop) {
    struct Case {
        int ready;
        double owo, face;
    } cases[] = {{kFalling, 2, 1}, {kLanded, 2, 1}, {kFalling, 1, 0}, {kWaiting, 2, 0}, {kRising, 2, 0}};
    for (const Case& c : cases) {
        Player(150, 30);
        CInstance* dropper = Dropper();
        At(dropper)[v::ready] = c.ready;
        At(dropper)[v::owo] = c.owo;
        Perform(dropper, kStep, 2);
        EXPECT_EQ(Real(At(dropper).image_index), c.face) << c.ready << " " << c.owo;
        EXPECT_EQ(Var(dropper, v::xscale), 1);
        ClearAll();
    }
}

// A wall met in mid-hop sends the hopper back, but its next hop still goes the side due.
TEST_F(SmallCrushers, AWallMetInMidHopLeavesTheNextHopsSide) {
    Floor();
    Block("obj_solid", 112, 100, 16, 100);  // just right of it
    Player(200, 100);
    CInstance* hopper = Hopper();
    ASSERT_EQ(StepsToHop(hopper), 100);
    EXPECT_GT(Real(At(hopper).hspeed), 0);
    float turned = 0;
    for (int k = 0; k < 200 && Var(hopper, v::jumping) != 0; ++k) {
        world.Step(1);
        turned = std::min(turned, float(Real(At(hopper).hspeed)));
    }
    EXPECT_FLOAT_EQ(turned, -1.05f);
    ASSERT_EQ(Var(hopper, v::jumping), 0);
    EXPECT_EQ(StepsToHop(hopper), 100);
    EXPECT_FLOAT_EQ(float(Real(At(hopper).hspeed)), -1.05f);  // left, as the alternation has it
}
