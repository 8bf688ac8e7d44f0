// The flying block and its rider: the swing and its period, the single bump from below and the
// knock-off it brings, the underside bounce, the carry of a standing player, the rider's alternating
// throws in view and its enemy-parent reactions without the parent's Create.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kBlockX = 100, kBlockY = 100, kKnockedSound = 72, kRiderSmoke = 1356, kPaysEightHundred = 4;

class FlyingBlock : public EnemiesWorld {
protected:
    // The block 32 x 32, its origin 16 from the left and 13 from the top (box x-16..x+15, y-13..y+18).
    CInstance* BlockWithRider() { return world.Create(float(kBlockX), float(kBlockY), "obj_afhb"); }
    static CInstance* RiderOf(CInstance* block) {
        for (CInstance* r : All(obj::obj_afhb_rider))
            if (Value(At(r)[v::parent]) == Id(block)) return r;
        return nullptr;
    }
    void TearDown() override {
        Clear({obj::obj_afhb, obj::obj_afhb_rider, obj::obj_hammerkin_hammer});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// From its placed spot (the left end) down to 64 below the pivot's x after about 64 steps, up to
// the right end after about 128, and back about every 256.4.
TEST_F(FlyingBlock, ItSwingsOnItsHalfCircle) {
    CInstance* block = BlockWithRider();
    int lowest = 0, rightmost = 0, back = 0;
    double minX = 0;
    double maxY = -1e9, maxX = -1e9;
    for (int k = 1; k <= 300; ++k) {
        world.Step(1);
        const double x = Real(At(block).x), y = Real(At(block).y);
        if (y > maxY) maxY = y, lowest = k;
        if (x > maxX) maxX = x, rightmost = k;
        if (k > 200 && (!back || x < Real(minX))) back = k, minX = x;
    }
    EXPECT_EQ(lowest, 64);
    EXPECT_NEAR(maxY, kBlockY + 64, 0.01);
    EXPECT_EQ(rightmost, 128);
    EXPECT_NEAR(maxX, kBlockX + 128, 0.01);
    EXPECT_EQ(back, 256);
}

// A player touching the underside line 19 below its origin strikes the half it touches, the left
// when straddling; that half goes up to 9 and settles back; a second touch changes nothing.
TEST_F(FlyingBlock, TheUndersideTakesOneBumpOnTheHalfStruck) {
    struct Case {
        double playerX;
        bool left, right;
    } cases[] = {{kBlockX - 10, true, false}, {kBlockX + 10, false, true}, {kBlockX, true, false},
                 {kBlockX + 40, false, false}};
    for (const Case& c : cases) {
        CInstance* block = BlockWithRider();
        CInstance* player = Player(c.playerX, kBlockY + 19 + 16);  // its top row on the line
        std::vector<double> lifted;
        for (int k = 0; k < 20; ++k) {
            At(block)[v::mytimer] = 0;  // held at the left end, the player under it
            At(block).x = float(kBlockX);
            At(block).y = float(kBlockY);
            Perform(block, kStep, 0);
            lifted.push_back(-Var(block, c.right ? v::roffset : v::loffset));
            EXPECT_EQ(Var(block, c.right ? v::loffset : v::roffset), 0) << c.playerX;
        }
        const std::vector<double> bumped{1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
        EXPECT_EQ(lifted, (c.left || c.right) ? bumped : std::vector<double>(20, 0)) << c.playerX;
        EXPECT_EQ(Var(block, v::ready), (c.left || c.right) ? 2 : 0);
        (void)player;
        ClearAll();
        Clear({obj::obj_afhb, obj::obj_afhb_rider});
    }
}

// Bumped, the rider is knocked off on its next step: the sound, the kill, the puff and 800 points.
TEST_F(FlyingBlock, TheBumpKnocksTheRiderOffFor800Points) {
    CInstance* block = BlockWithRider();
    CInstance* rider = RiderOf(block);
    ASSERT_NE(rider, nullptr);
    const Value id = Id(rider);
    Perform(rider, kStep, 0);
    EXPECT_EQ(Real(At(rider).x), kBlockX);
    EXPECT_EQ(Real(At(rider).y), kBlockY - 16);
    At(block)[v::roffset] = -1;
    Sounds sounds;
    Perform(rider, kStep, 0);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(sounds.Of(kKnockedSound), 1);
    EXPECT_EQ(Count(obj::obj_enemy_dead), 1);
    ASSERT_EQ(Count(obj::obj_smoke), 1);
    EXPECT_EQ(Real(At(All(obj::obj_smoke)[0]).sprite_index), kRiderSmoke);
    EXPECT_EQ(PaySteps(), std::vector<double>{kPaysEightHundred});
    world.Step(30);  // the block swings on without it
    EXPECT_NE(Real(At(block).x), kBlockX);
}

// Every 24 steps in view it turns and throws 8 to its new side at its own height, left first; the
// hammer is not mirrored. Out of view it neither turns nor throws.
TEST_F(FlyingBlock, TheRiderThrowsAlternatelyOnlyInView) {
    for (bool inView : {true, false}) {
        View(inView ? 0 : 1000, 0);
        CInstance* block = BlockWithRider();
        CInstance* rider = RiderOf(block);
        std::vector<double> throws;
        for (int n = 0; n < 3; ++n) {
            world.Step(24);
            for (CInstance* h : All(obj::obj_hammerkin_hammer)) {
                throws.push_back(Real(At(h).hspeed));
                EXPECT_EQ(Real(At(h).image_xscale), 1);
            }
            Clear({obj::obj_hammerkin_hammer});
        }
        EXPECT_EQ(throws, inView ? (std::vector<double>{-1, 1, -1}) : std::vector<double>{}) << inView;
        EXPECT_EQ(Var(rider, v::xscale), inView ? -1 : 1);
        ClearAll();
        Clear({obj::obj_afhb, obj::obj_afhb_rider, obj::obj_hammerkin_hammer});
    }
}

// A player standing on the top (or up to 4 into it) goes along with the block, its y from the block's top; one in cape
// flight, or 5 or more below the block's previous y, is left.
TEST_F(FlyingBlock, ItCarriesAStandingPlayer) {
    struct Case {
        double state, belowTop;
        bool carried;
    } cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {0, 4, true}};
    for (const Case& c : cases) {
        CInstance* block = BlockWithRider();
        // the hero's stand-in, 16 x 32 about its origin 16 above its feet
        CInstance* player = world.Create(float(kBlockX), float(kBlockY - 13 - 16 + c.belowTop), "obj_terrain_player");
        At(player)[v::state] = c.state;
        const double x0 = Real(At(player).x), y0 = Real(At(player).y);
        world.Step(20);
        const double moved = Real(At(block).x) - kBlockX;
        ASSERT_GT(moved, 1);
        if (c.carried) {
            EXPECT_EQ(Real(At(player).y), std::floor(Real(At(block).bbox_top) - 15)) << c.state;
            EXPECT_NEAR(Real(At(player).x), x0 + moved, 1e-3) << c.state;
        } else {
            EXPECT_EQ(Real(At(player).x), x0) << c.state;
            EXPECT_EQ(Real(At(player).y), y0) << c.state;
        }
        ClearAll();
        Clear({obj::obj_afhb, obj::obj_afhb_rider});
    }
}

// A rising player under it bounces down at half its speed in any state.
TEST_F(FlyingBlock, ARisingPlayerBouncesOffTheUnderside) {
    for (double state : {0.0, 2.0, 3.0}) {
        CInstance* block = BlockWithRider();
        CInstance* player = Player(kBlockX + 40, kBlockY + 19 + 16);  // clear of the bump lines
        At(player).x = float(kBlockX);
        At(player).y = float(kBlockY + 18 + 16);  // its top row one inside the block's bottom
        At(player).vspeed = -4;
        At(player)[v::state] = state;
        At(block)[v::ready] = 2;
        Perform(block, kOther, 10);
        EXPECT_EQ(Real(At(player).vspeed), 2) << state;
        ClearAll();
        Clear({obj::obj_afhb, obj::obj_afhb_rider});
    }
}

// Though its Create skips the enemy parent's, the parent's reactions run on it: killed it leaves
// remains; stomped, the flattened rider at its own y.
TEST_F(FlyingBlock, TheEnemyParentsReactionsRunOnTheRider) {
    for (int how : {kKilled, kStomped}) {
        CInstance* block = BlockWithRider();
        CInstance* rider = RiderOf(block);
        const Value id = Id(rider);
        Perform(rider, kBeginStep, 0);
        Perform(rider, kOther, how);
        EXPECT_FALSE(Exists(id)) << how;
        if (how == kStomped) {
            ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
            EXPECT_EQ(Real(At(All(obj::obj_enemy_stomped)[0]).y), kBlockY);
        } else {
            EXPECT_EQ(Count(obj::obj_enemy_dead), 1);
        }
        ClearAll();
        Clear({obj::obj_afhb, obj::obj_afhb_rider, obj::obj_enemy_stomped});
    }
}

// Ground from above: a player falling onto the top stops on it and rides, where without the block
// it would fall on through.
TEST_F(FlyingBlock, AFallingPlayerLandsOnTheTop) {
    CInstance* block = BlockWithRider();
    bi::instance_destroy(Id(RiderOf(block)));  // the top alone, no rider to stomp on the way down
    CInstance* player = world.Create(float(kBlockX), float(kBlockY - 13 - 16 - 24), "obj_terrain_player");
    At(player).vspeed = 2;
    world.Step(40);
    EXPECT_NEAR(Real(At(player).x) - Real(At(block).x), 0, 2);
    EXPECT_LE(Real(At(player).bbox_bottom), Real(At(block).bbox_top) + 1);
    EXPECT_GE(Real(At(player).bbox_bottom), Real(At(block).bbox_top) - 2);
}
