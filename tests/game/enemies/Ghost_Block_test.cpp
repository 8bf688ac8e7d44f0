// The ghost block: hardening at once when watched (with a hidden solid the player stands on,
// harmless to touch), softening slowly when not, its solid re-made when something destroys it and
// gone with the block however the block goes.
#include "GhostWorld.h"

using namespace enemies_test;

namespace {
constexpr double kFrames = 5;  // its sprite: the ghost form, three stages, the block form

class GhostBlock : public GhostWorld {
protected:
    CInstance* Block(double x = 100, double y = 150) { return world.Create(float(x), float(y), "obj_booblock"); }
    static std::vector<CInstance*> Solids() { return All(obj::obj_solid_moving); }
    static double Frame(CInstance* b) { return Var(b, v::frame); }
};
}  // namespace

// The first watched step makes it solid at once; never watched, the solid made with it goes in its
// first step. No player counts as watching.
TEST_F(GhostBlock, WatchedItHardensAtOnce) {
    struct Case {
        bool player;
        double xscale, frame, stomp;
        size_t solids;
    } cases[] = {
        {true, 1, 1.125, -1, 1},  // left of it looking at it
        {true, -1, 0, 2, 0},      // looking away
        {false, 0, 1.125, -1, 1},
    };
    for (const Case& c : cases) {
        if (c.player) Facing(40, 150, c.xscale);
        CInstance* b = Block();
        ASSERT_EQ(Solids().size(), 1u) << "made with it";
        world.Step(1);
        EXPECT_NEAR(Frame(b), c.frame, 1e-6) << c.player << " " << c.xscale;
        EXPECT_EQ(Var(b, v::stomp), c.stomp) << c.player << " " << c.xscale;
        ASSERT_EQ(Solids().size(), c.solids) << c.player << " " << c.xscale;
        if (c.solids) {
            txl::Instance s = At(Solids()[0]);
            EXPECT_EQ(Real(s.x), 92);
            EXPECT_EQ(Real(s.y), 150);
            EXPECT_FALSE(Value(s.visible).Truthy()) << "hidden";
            // its top is the block's top: something standing there meets it
            EXPECT_TRUE(bi::collision_point({100, 150, obj::obj_solid_moving, true, false}).Truthy());
        }
        ClearAll();
        Clear({obj::obj_solid_moving});
    }
}

// Watched it steps a frame every 8 steps and holds its last frame; unwatched it drifts back 40
// steps a frame, keeping its solid until the frame falls below 1 (160 steps from the block form),
// and chases the while.
TEST_F(GhostBlock, ItHardensFastAndSoftensSlowly) {
    CInstance* p = Facing(-300, 150, 1);  // far enough that the chase does not reach him
    CInstance* b = Block();
    world.Step(8);
    EXPECT_NEAR(Frame(b), 2, 1e-6);
    world.Step(16);
    EXPECT_NEAR(Frame(b), 4, 1e-6) << "the block form in the 24th watched step";
    world.Step(50);
    EXPECT_NEAR(Frame(b), kFrames - 0.01, 1e-6) << "held short of the end";
    auto drawn = Drawn(b);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0][1].Real(), kFrames - 0.01, 1e-6);
    At(p)[v::xscale] = -1;  // he looks away
    world.Step(159);
    EXPECT_EQ(Solids().size(), 1u);
    EXPECT_EQ(Var(b, v::stomp), -1);
    EXPECT_GT(Real(At(b).speed), 0) << "a solid block drifts after him";
    world.Step(1);
    EXPECT_TRUE(Solids().empty());
    EXPECT_EQ(Var(b, v::stomp), 2);
    world.Step(200);
    EXPECT_EQ(Frame(b), 0);
}

// The solid moves along with the block, standing where the block stood at the start of the step.
TEST_F(GhostBlock, ItsSolidGoesWithIt) {
    CInstance* p = Facing(40, 150, 1);
    CInstance* b = Block();
    world.Step(30);
    At(p)[v::xscale] = -1;
    world.Step(40);
    ASSERT_EQ(Solids().size(), 1u);
    txl::Instance s = At(Solids()[0]);
    const double before = Real(At(b).x);
    world.Step(1);
    EXPECT_EQ(Real(s.x), float(before - 8));
    EXPECT_LT(Real(At(b).x), before) << "it moves on to the player";
}

// A solid something else destroys is made again in the next end of a step while it is a block.
TEST_F(GhostBlock, ADestroyedSolidIsMadeAgain) {
    Facing(40, 150, 1);
    CInstance* b = Block();
    world.Step(3);
    Clear({obj::obj_solid_moving});
    world.Step(1);
    ASSERT_EQ(Solids().size(), 1u);
    EXPECT_EQ(Var(b, v::stomp), -1);
    EXPECT_FALSE(Value(At(Solids()[0]).visible).Truthy());
}

// Solid, touching it hurts nobody; as a ghost it hurts like the ghost.
TEST_F(GhostBlock, OnlyTheGhostFormHurts) {
    for (bool solidFirst : {true, false}) {
        CInstance* p = Facing(solidFirst ? 40 : 106, solidFirst ? 150 : 166, 1);
        CInstance* b = Block();
        world.Step(1);
        if (solidFirst) {
            At(p).x = 106.f;  // into it, looking away
            At(p).y = 166.f;
            At(p)[v::xscale] = 1;
        }
        world.Step(3);
        EXPECT_EQ(Hurts(p) > 0, !solidFirst) << solidFirst;
        (void)b;
        ClearAll();
        Clear({obj::obj_solid_moving});
    }
}

// Killed, or turned into a coin by the level's switch, it leaves no invisible solid behind.
TEST_F(GhostBlock, ItsSolidGoesWithTheBlock) {
    for (bool killed : {true, false}) {
        Facing(40, 150, 1);
        CInstance* b = Block();
        world.Step(2);
        ASSERT_EQ(Solids().size(), 1u);
        if (killed) {
            Perform(b, kOther, kKilled);
        } else {
            At(LevelControl())[v::gswitchon] = 1;
            Perform(b, kStep, kBeginStep);  // the enemy parent's change into a coin
        }
        EXPECT_TRUE(All(obj::obj_booblock).empty()) << killed;
        EXPECT_TRUE(Solids().empty()) << killed;
        EXPECT_EQ(All(killed ? obj::obj_enemy_dead : obj::obj_coin_silver).size(), 1u) << killed;
        ClearAll();
        Clear({obj::obj_coin_silver});
    }
}
