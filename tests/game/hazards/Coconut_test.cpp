// The coconut tree and its coconut: one coconut 20 steps after the first touch, none while another
// is falling anywhere in the room, a coconut that kills the player in every state and falls on
// through everything until it is below the room (576 rows). The tree is 32 x 64 from its origin,
// the coconut 16 x 16.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
class Coconut : public HarmWorld {
protected:
    void Reset() { Clear({obj::obj_ctree, obj::obj_coconut, obj::obj_playerparent, obj::obj_player_dead,
                          obj::obj_invincibility}); }
};

// However long the touch lasts, one coconut, at the tree's origin in front of it; it is made in
// the 21st step of the touch (the alarm set in the first step's collision counts 20 more).
TEST_F(Coconut, ATouchDropsOneCoconutTwentyStepsOn) {
    for (int touchSteps : {1, 5, 40}) {
        const Value tree = Make(100, 100, obj::obj_ctree);
        At(tree).depth = 10;
        const Value p = Walker(126, 150);  // on the tree's right, clear of the coconut's column
        int madeAt = 0;
        for (int step = 1; step <= 60; ++step) {
            if (step > touchSteps) At(p).x = 400;
            world.Step(1);
            if (madeAt == 0 && !All(obj::obj_coconut).empty()) madeAt = step;
        }
        EXPECT_EQ(madeAt, 21) << touchSteps;
        const auto coconuts = All(obj::obj_coconut);
        ASSERT_EQ(coconuts.size(), 1u) << touchSteps;
        EXPECT_EQ(Real(At(coconuts[0]).x), 100);
        EXPECT_EQ(Real(At(coconuts[0]).depth), 9);
        EXPECT_EQ(Num(tree, v::shoot), 0);
        Reset();
    }
}

// A coconut falling anywhere holds every tree back; the next drop is armed only once it is below
// the room, and comes 20 steps on.
TEST_F(Coconut, NoDropWhileACoconutFalls) {
    Make(100, 100, obj::obj_ctree);
    Walker(126, 150);
    const Value falling = Make(600, 560, obj::obj_coconut);  // another tree's
    const int goneAt = StepsAlive(falling, 60);
    EXPECT_TRUE(All(obj::obj_coconut).empty());
    int madeAt = 0;
    for (int step = 1; step <= 40 && madeAt == 0; ++step) {
        world.Step(1);
        if (!All(obj::obj_coconut).empty()) madeAt = step;
    }
    // Gone in its Step, the touch later in that step arms the tree: 20 steps on, the next one.
    EXPECT_GT(goneAt, 1);
    EXPECT_EQ(madeAt, 20) << "gone at " << goneAt;
}

// It falls at gravity 0.2 through floors and water, and is gone once its y passes the room's bottom.
TEST_F(Coconut, ItFallsThroughEverythingAndLeavesByTheBottom) {
    Make(96, 120, obj::obj_solid);
    Make(96, 160, obj::obj_semisolid);
    Area(64, 200, 96, 64, obj::obj_swim);
    const Value coconut = Make(100, 100, obj::obj_coconut);
    world.Step(10);
    EXPECT_NEAR(Real(At(coconut).y), 100 + 0.2 * 55, 1e-4);
    EXPECT_NEAR(Real(At(coconut).vspeed), 2, 1e-4);
    int steps = 10;
    while (Alive(coconut) && steps < 200) {
        ASSERT_LE(Real(At(coconut).y), 576 + Real(At(coconut).vspeed)) << steps;
        world.Step(1);
        ++steps;
    }
    EXPECT_FALSE(Alive(coconut));
}

// The player it lands on dies where it stood, big, on the mount or invincible alike; the coconut
// falls on.
TEST_F(Coconut, ItKillsThePlayerInEveryState) {
    struct Case {
        const char* what;
        int powerup;
        bool mounted, star;
    } const cases[] = {{"small", 0, false, false}, {"big", 1, false, false}, {"on the mount", 0, true, false},
                       {"invincible", 0, false, true}};
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        if (c.star) Make(0, 0, obj::obj_invincibility);
        G[v::mount] = c.mounted ? 1 : 0;
        const Value p = Walker(108, 140);
        const Value coconut = Make(100, 100, obj::obj_coconut);
        int step = 0;
        while (Alive(p) && step < 60) {
            world.Step(1);
            ++step;
        }
        EXPECT_FALSE(Alive(p)) << c.what;
        const auto dead = All(obj::obj_player_dead);
        ASSERT_EQ(dead.size(), 1u) << c.what;
        EXPECT_EQ(Real(At(dead[0]).x), 108) << c.what;
        EXPECT_EQ(Real(At(dead[0]).y), 140) << c.what;
        EXPECT_TRUE(Alive(coconut)) << c.what;
        Reset();
    }
    G[v::powerup] = 0;
    G[v::mount] = 0;
}

}  // namespace
