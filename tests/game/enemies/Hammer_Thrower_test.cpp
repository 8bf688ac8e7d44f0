// The hammer thrower and its hammer: the pacing, the volleys, the throw towards the first player,
// the jumps between block layers and the hop, passing through, the water splashes, the pose its
// remains keep; the hammer's hurt, its fall hold and its end below the room.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kWalkSprite = 551, kThrowSprite = 550, kSplash = 1368, kThrowSound = 61;

class HammerThrower : public EnemiesWorld {
protected:
    // A thrower 16 x 24 standing on its origin (columns x-8..x+7, rows y-24..y-1).
    CInstance* Thrower(double x, double y = kFloor) { return world.Create(float(x), float(y), "obj_hammerkin"); }
    // A row of blocks 16 high, its top at row y, across the thrower's columns.
    void BlockRow(double y) {
        for (double x = 64; x < 144; x += 16) Block("obj_blockparent", x, y, 16, 16);
    }
    void TearDown() override {
        Clear({obj::obj_blockparent});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// A quarter pixel a step towards the player from step 2, turning at step 32 and every 60 steps
// after, facing the player all the while.
TEST_F(HammerThrower, ItPacesAndTurnsEvery60StepsFromStep32) {
    struct Sample {
        int frame;
        double hspeed;
    } samples[] = {{1, 0}, {2, 0.25}, {31, 0.25}, {32, -0.25}, {91, -0.25}, {92, 0.25}, {151, 0.25}, {152, -0.25}};
    for (double side : {1.0, -1.0}) {
        Floor();
        Player(100 + 150 * side);
        CInstance* thrower = Thrower(100);
        int frame = 0;
        for (const Sample& s : samples) {
            world.Step(s.frame - frame);
            frame = s.frame;
            EXPECT_EQ(Real(At(thrower).hspeed), s.hspeed * side) << side << " frame " << frame;
            EXPECT_EQ(Var(thrower, v::xscale), side) << frame;
        }
        ClearAll();
        Clear({obj::obj_hammerkin_hammer});
    }
}

TEST_F(HammerThrower, WithNoPlayerItWalksAndFacesLeft) {
    Floor();
    CInstance* thrower = Thrower(100);
    world.Step(2);
    EXPECT_EQ(Real(At(thrower).hspeed), -0.25);
    EXPECT_EQ(Var(thrower, v::xscale), -1);
    ClearAll();
}

// A volley throws one hammer for each wind-up while hammers is above 0: the ceiling of its start.
TEST_F(HammerThrower, AVolleyThrowsTheCeilingOfItsHammers) {
    struct Case {
        double hammers;
        int throws;
    } cases[] = {{1, 1}, {1.0001, 2}, {2.3, 3}, {3, 3}, {3.99, 4}, {0.2, 1}};
    for (const Case& c : cases) {
        Floor();
        CInstance* thrower = Thrower(100);
        At(thrower)[v::hammers] = c.hammers;
        int throws = 0;
        for (int k = 0; k < 10; ++k) {
            Perform(thrower, kAlarm, 3);
            if (Var(thrower, v::_throw) != 1) break;
            EXPECT_EQ(Real(At(thrower).alarm[4]), 15);
            Perform(thrower, kAlarm, 4);
            ++throws;
        }
        EXPECT_EQ(throws, c.throws) << c.hammers;
        EXPECT_EQ(All(obj::obj_hammerkin_hammer).size(), size_t(c.throws)) << c.hammers;
        // spent: a new volley of 1 up to 4, and a pause of 60 to 119 steps
        EXPECT_GE(Var(thrower, v::hammers), 1);
        EXPECT_LT(Var(thrower, v::hammers), 4);
        EXPECT_GE(Real(At(thrower).alarm[3]), 60);
        EXPECT_LE(Real(At(thrower).alarm[3]), 119);
        ClearAll();
        Clear({obj::obj_hammerkin_hammer});
    }
}

// Towards the first player (right when level with it), 2 to its far side and 8 up; the sound at the
// thrower's x and the nearest player's height, only with a player.
TEST_F(HammerThrower, ItThrowsTowardsTheFirstPlayer) {
    for (const Towards& c : kTowardsFirstPlayer) {
        if (c.player) Player(100 + c.offset, 150);
        CInstance* thrower = Thrower(100, 120);
        Sounds sounds;
        Perform(thrower, kAlarm, 4);
        CInstance* hammer = First(obj::obj_hammerkin_hammer);
        ASSERT_NE(hammer, nullptr);
        EXPECT_EQ(Real(At(hammer).x), 100 - 2 * c.dir) << c.offset;
        EXPECT_EQ(Real(At(hammer).y), 112) << c.offset;
        EXPECT_EQ(Real(At(hammer).hspeed), c.dir) << c.offset;
        EXPECT_EQ(Real(At(hammer).image_xscale), c.dir) << c.offset;
        EXPECT_EQ(Real(At(hammer).vspeed), -4);
        EXPECT_EQ(Var(thrower, v::_throw), 2);
        EXPECT_EQ(Real(At(thrower).alarm[5]), 7);
        ASSERT_EQ(sounds.Placed().size(), c.player ? 1u : 0u) << c.offset;
        if (c.player) {
            EXPECT_EQ(sounds.Placed()[0][0].Real(), kThrowSound);
            EXPECT_EQ(sounds.Placed()[0][1].Real(), 100);
            EXPECT_EQ(sounds.Placed()[0][2].Real(), 150);
        }
        ClearAll();
        Clear({obj::obj_hammerkin_hammer});
    }
}

// Up through a block layer whose row lies 40 above its head, down through the blocks it stands on
// (8 under its feet), even odds with both, a hop with neither.
TEST_F(HammerThrower, ItJumpsBetweenBlockLayersOrHops) {
    struct Case {
        bool above, below;
        double vspeed, through, until;
    } cases[] = {
        {true, false, -6, 2, 16}, {false, true, -2.5, 2, 35}, {false, false, -6, -1, -1}, {true, true, 0, 2, 0},
    };
    for (const Case& c : cases) {
        if (c.above) BlockRow(kFloor - 24 - 40);
        if (c.below) BlockRow(kFloor);
        else Floor();
        std::set<double> seen;
        for (int k = 0; k < 64; ++k) {
            CInstance* thrower = Thrower(100);
            Perform(thrower, kAlarm, 2);
            seen.insert(Real(At(thrower).vspeed));
            EXPECT_EQ(Real(At(thrower).y), kFloor - 1);
            EXPECT_EQ(Real(At(thrower).gravity), 0.25);
            EXPECT_EQ(Real(At(thrower).alarm[2]), 168);
            EXPECT_EQ(Real(At(thrower).alarm[6]), c.through);
            if (c.vspeed != 0) EXPECT_EQ(Real(At(thrower).alarm[7]), c.until) << c.above << c.below;
            Clear({obj::obj_enemyparent});
        }
        const std::set<double> expected = c.vspeed != 0 ? std::set<double>{c.vspeed} : std::set<double>{-6, -2.5};
        EXPECT_EQ(seen, expected) << c.above << c.below;
        Clear({obj::obj_blockparent, obj::obj_solid});
        ClearAll();
    }
}

// Passing through, the engine's motion alone moves it through floors and walls, its fall held at 4.
TEST_F(HammerThrower, PassingThroughItFallsThroughEverything) {
    Floor();
    Block("obj_solid", 104, 150, 32, 100);
    CInstance* thrower = Thrower(100, 180);
    At(thrower)[v::throughsolid] = 1;  // as a placed instance's creation code sets it
    for (int a : {1, 2, 10}) At(thrower).alarm[a] = -1;  // no turns, no jumps
    At(thrower).hspeed = 0.25;
    world.Step(60);
    EXPECT_GT(Real(At(thrower).y), kFloor + 32);
    EXPECT_EQ(Real(At(thrower).x), 115);
    EXPECT_LE(Real(At(thrower).vspeed), 4.25);
    EXPECT_EQ(Var(thrower, v::throughsolid), 1);
    ClearAll();
}

// Set passing through by its creation code with no block layer, it falls for ever without error.
TEST_F(HammerThrower, PassingThroughFromCreationWithNoLayerFallsForEver) {
    CInstance* thrower = Thrower(100, 100);
    At(thrower)[v::throughsolid] = 1;
    const double roomHeight = Real(txl::BuiltinGlobal(v::room_height));
    // Its hops every 168 steps lift it a little on the way down.
    double y = Real(At(thrower).y);
    for (int cycle = 0; cycle < 6; ++cycle) {
        world.Step(168);
        EXPECT_GT(Real(At(thrower).y), y + 400) << cycle;
        EXPECT_LE(Real(At(thrower).vspeed), 4.25);
        y = Real(At(thrower).y);
    }
    EXPECT_GT(y, roomHeight + 2000);
    EXPECT_EQ(Var(thrower, v::throughsolid), 1);
    ClearAll();
}

// Falling into water it stops once, the splash 16 above the water's y; rising out, 16 above its own.
TEST_F(HammerThrower, WaterSplashesOnTheWayInAndOut) {
    struct Case {
        bool inWater, swimming;
        double vspeed;
        bool splash;
        double splashY, vspeedAfter;
    } cases[] = {
        {true, false, 2, true, 130 - 16, 0}, {true, false, -2, false, 0, -2}, {true, true, 2, false, 0, 2},
        {false, true, -2, true, 100 - 16, -2}, {false, true, 2, false, 0, 2},
    };
    for (const Case& c : cases) {
        Block("obj_swim", 0, 130, 320, 100);
        CInstance* thrower = Thrower(100, c.inWater ? 160 : 100);  // its top at 136 or 76
        At(thrower)[v::swimming] = c.swimming;
        At(thrower).vspeed = c.vspeed;
        Perform(thrower, kOther, 18);
        EXPECT_EQ(Value(At(thrower)[v::swimming]).Truthy(), c.inWater);
        EXPECT_EQ(Real(At(thrower).vspeed), c.vspeedAfter) << c.inWater << c.swimming << c.vspeed;
        const std::vector<CInstance*> smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), c.splash ? 1u : 0u) << c.inWater << c.swimming << c.vspeed;
        if (c.splash) {
            EXPECT_EQ(Real(At(smoke[0]).sprite_index), kSplash);
            EXPECT_EQ(Real(At(smoke[0]).x), 99.5);
            EXPECT_EQ(Real(At(smoke[0]).y), c.splashY);
            EXPECT_FLOAT_EQ(Real(At(smoke[0]).image_speed), 0.3);
        }
        ClearAll();
    }
}

// The end step shows the pose, and stomped remains keep its sprite and the facing.
TEST_F(HammerThrower, StompedRemainsKeepThePose) {
    struct Case {
        double pose, sprite, frame;
    } cases[] = {{0, kWalkSprite, -1}, {1, kThrowSprite, 0}, {2, kThrowSprite, 1}};
    for (const Case& c : cases)
        for (double facing : {1.0, -1.0}) {
            CInstance* thrower = Thrower(100);
            At(thrower)[v::_throw] = c.pose;
            At(thrower)[v::xscale] = facing;
            Perform(thrower, kStep, 2);
            EXPECT_EQ(Real(At(thrower).sprite_index), c.sprite);
            if (c.frame >= 0) EXPECT_EQ(Real(At(thrower).image_index), c.frame);
            EXPECT_EQ(Var(thrower, v::stompsprite), c.sprite);
            Perform(thrower, kOther, kStomped);
            CInstance* remains = First(obj::obj_enemy_stomped);
            ASSERT_NE(remains, nullptr);
            EXPECT_EQ(Real(At(remains).sprite_index), c.sprite) << c.pose;
            EXPECT_EQ(Real(At(remains).image_xscale), facing);
            EXPECT_EQ(Real(At(remains).x), 99.5);
            EXPECT_EQ(Real(At(remains).y), kFloor - 12.5);
            ClearAll();
        }
}

// The hammer hurts on every step of contact and flies on; its fall is held at 4 only above 4; it
// goes only once its top is below the room.
TEST_F(HammerThrower, TheHammerHurtsHoldsItsFallAndEndsBelowTheRoom) {
    CInstance* player = Player(100, 110);
    CInstance* hammer = world.Create(100, 100, "obj_hammerkin_hammer");
    for (int step = 1; step <= 3; ++step) {
        Run(hammer, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), step);
    }
    EXPECT_TRUE(Exists(Id(hammer)));
    ClearAll();

    struct Case {
        double vspeed, held, gravity;
    } falls[] = {{4, 4, 0.125}, {4.000001, 4.000001, 0.125}, {4.1, 4, 0}, {-4, -4, 0.125}};
    for (const Case& c : falls) {
        CInstance* h = world.Create(100, 100, "obj_hammerkin_hammer");
        At(h).vspeed = c.vspeed;
        Perform(h, kStep, 0);
        EXPECT_FLOAT_EQ(Real(At(h).vspeed), c.held) << c.vspeed;
        EXPECT_FLOAT_EQ(Real(At(h).gravity), c.gravity) << c.vspeed;
        Clear({obj::obj_hammerkin_hammer});
    }

    const double roomHeight = Real(txl::BuiltinGlobal(v::room_height));
    struct End {
        double top;
        bool stays;
    } ends[] = {{roomHeight, true}, {roomHeight + 1, false}, {-1000, true}};
    for (const End& e : ends) {
        CInstance* h = world.Create(100, 100, "obj_hammerkin_hammer");
        At(h).y = e.top + 8;  // its box's top 8 above its origin
        const Value id = Id(h);
        Perform(h, kStep, 0);
        EXPECT_EQ(Exists(id), e.stays) << e.top;
        Clear({obj::obj_hammerkin_hammer});
    }
}
