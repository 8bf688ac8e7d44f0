// The chained biter: the post's biter and links, each link's share of the chain, the hop about the
// post, the leap at a near player, the stop where the chain runs out, the straight chain while it
// strains, the retreat, its death; and a biter placed with no post.
#include "EnemiesWorld.h"

#include <cmath>

using namespace enemies_test;

namespace {
constexpr double kCorpse = 330, kPiece = 328;
constexpr double kAllowance[4] = {43.2, 33.6, 24, 14.4};

class ChainedBiter : public EnemiesWorld {
protected:
    void TearDown() override {
        ClearChain();
        EnemiesWorld::TearDown();
    }
    // The links and the death's pieces too: neither is an enemy.
    static void ClearChain() {
        ClearAll();
        Clear({obj::obj_chomp_chain, obj::obj_enemy_multidead, obj::obj_chainchomp});
    }
    // A semisolid floor whose top is row 200, and a post 16 x 16 standing on it at x: its centre
    // (x + 8, 192).
    CInstance* Post(double x = 100) {
        Block("obj_semisolid", -160, kFloor, 640, 32);
        return world.Create(float(x), float(kFloor - 16), "obj_chainchomp");
    }
    static CInstance* Biter() { return First(obj::obj_chomp); }
    static std::vector<CInstance*> Links() { return All(obj::obj_chomp_chain); }
    // Steps until the biter has stopped at the chain's end (at most a few seconds).
    void StepUntilStraining(CInstance* biter) {
        for (int k = 0; k < 120; ++k) {
            world.Step(1);
            if (Var(biter, v::lunge) == 1 && Real(At(biter).speed) == 0) return;
        }
    }
};
}  // namespace

// One biter at the post's centre and four links 5 pixels below it, each with its own share.
TEST_F(ChainedBiter, ThePostMakesItsBiterAndFourLinks) {
    CInstance* post = Post();
    CInstance* biter = Biter();
    ASSERT_NE(biter, nullptr);
    EXPECT_EQ(Real(At(biter).x), 108);
    EXPECT_EQ(Real(At(biter).y), 192);
    EXPECT_EQ(Var(biter, v::maxdist), 48);
    EXPECT_EQ(Var(biter, v::originx), 108);
    EXPECT_EQ(Var(biter, v::stop_l), 100);
    EXPECT_EQ(Var(biter, v::stop_r), 116);
    const auto links = Links();
    ASSERT_EQ(links.size(), 4u);
    for (CInstance* l : links) {
        EXPECT_EQ(Real(At(l).x), 108);
        EXPECT_EQ(Real(At(l).y), 197);
    }
    EXPECT_TRUE(Value(At(post)[v::draw]).Truthy());
    ClearChain();
}

// Each link is dragged to within its share of the biter on either side, and a link already
// within it stays where it is.
TEST_F(ChainedBiter, EachLinkKeepsWithinItsShareOfTheBiter) {
    for (double side : {1.0, -1.0}) {
        CInstance* post = Post();
        CInstance* biter = Biter();
        At(biter).x = float(108 + 60 * side);
        const auto links = Links();
        At(links[3]).x = float(108 + 50 * side);  // already within 14.4 of the biter
        Perform(post, kStep, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Real(At(links[i]).x), 108 + 60 * side - kAllowance[i] * side, 1e-4) << i << " " << side;
        EXPECT_EQ(Real(At(links[3]).x), 108 + 50 * side);
        ClearChain();
    }
}

// The hop: it falls through its post onto the floor below its start and hops there, turning only
// beyond its turning points.
TEST_F(ChainedBiter, ItHopsAboutThePost) {
    Post();
    CInstance* biter = Biter();
    double lowest = 0, leftmost = 1000, rightmost = -1000;
    for (int k = 0; k < 400; ++k) {
        world.Step(1);
        lowest = std::max(lowest, Real(At(biter).y));
        leftmost = std::min(leftmost, Real(At(biter).x));
        rightmost = std::max(rightmost, Real(At(biter).x));
        ASSERT_EQ(Var(biter, v::idle), 1) << k;
    }
    EXPECT_LE(lowest, 193);
    EXPECT_GE(leftmost, 108 - 21);
    EXPECT_LE(rightmost, 108 + 21);
    EXPECT_LT(leftmost, 100);
    EXPECT_GT(rightmost, 116);
    // never above the biter, the links get no gravity and stay where they were made
    for (CInstance* l : Links()) EXPECT_EQ(Real(At(l).y), 197);
    ClearChain();
}

// A player nearer than one and a half chain lengths sets off a leap at 4 a step, up and to his
// side of the post; at 72 or beyond nothing happens.
TEST_F(ChainedBiter, ANearPlayerSetsOffALeapToHisSide) {
    struct Case {
        double dx;
        bool leaps;
    } cases[] = {{-71.9, true}, {-72, false}, {71.9, true}, {72, false}, {0, true}, {-20, true}};
    for (const Case& c : cases) {
        Post();
        CInstance* biter = Biter();
        Player(108 + c.dx, 192);
        world.Step(1);
        EXPECT_EQ(Var(biter, v::lunge), c.leaps ? 1 : 0) << c.dx;
        if (c.leaps) {
            EXPECT_NEAR(Real(At(biter).speed), 4, 0.25) << "4, and the gravity of the step it left the hop in";
            EXPECT_LT(Real(At(biter).vspeed), 0);
            // 90 up to 175 degrees for a player left of the centre, above 5 up to 90 otherwise
            if (c.dx < 0) EXPECT_LE(Real(At(biter).hspeed), 0) << c.dx;
            else EXPECT_GE(Real(At(biter).hspeed), 0) << c.dx;
        }
        ClearChain();
    }
}

// Where the chain runs out it stops dead, strains 60 steps with the links laid straight between
// the post and itself, then heads back past the post; it cannot leap again before it lands.
TEST_F(ChainedBiter, ItStrainsAtTheChainsEndThenRetreats) {
    for (double side : {1.0, -1.0}) {
        CInstance* post = Post();
        CInstance* biter = Biter();
        CInstance* player = Player(108 + 40 * side, 192);
        StepUntilStraining(biter);
        ASSERT_EQ(Real(At(biter).speed), 0) << side;
        const double bx = Real(At(biter).x), by = Real(At(biter).y);
        EXPECT_TRUE(std::abs(bx - 108) <= 48 + 1e-4 && 192 - by <= 48 + 1e-4) << bx << "," << by;
        EXPECT_TRUE(std::abs(bx - 108) > 48 - 4 - 1e-4 || 192 - by > 48 - 4 - 1e-4) << bx << "," << by;
        EXPECT_TRUE(Value(At(post)[v::taunt]).Truthy());
        world.Step(1);
        const double fractions[4] = {0.1, 0.3, 0.5, 0.7};
        const auto links = Links();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Real(At(links[i]).x), 108 + fractions[i] * (bx - 108), 1e-3) << i;
            EXPECT_NEAR(Real(At(links[i]).y), 192 + fractions[i] * (by - 192), 1e-3) << i;
        }
        world.Step(57);
        EXPECT_EQ(Real(At(biter).x), bx);
        EXPECT_EQ(Real(At(biter).y), by);
        world.Step(2);
        EXPECT_EQ(Var(biter, v::retreat), 1) << side;
        EXPECT_FALSE(Value(At(post)[v::taunt]).Truthy());
        EXPECT_EQ(Real(At(biter).hspeed), -side);
        // back past the post and hopping; the player still near, it leaps again only after landing
        for (int k = 0; k < 300 && Var(biter, v::retreat) == 1; ++k) {
            world.Step(1);
            if (Var(biter, v::retreat) == 1) ASSERT_EQ(Var(biter, v::lunge), 0);
        }
        EXPECT_LT((Real(At(biter).x) - 108) * side, 0);
        (void)player;
        ClearChain();
    }
}

// Killed: a corpse with the defeated sprite, four chain pieces after it; the links go at the
// post's next End Step and the post stays.
TEST_F(ChainedBiter, KilledItLeavesItsRemainsAndThePostClearsTheLinks) {
    CInstance* post = Post();
    CInstance* biter = Biter();
    world.Step(5);
    Perform(biter, kOther, kKilled);
    const auto dead = All(obj::obj_enemy_dead);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(Real(At(dead[0]).sprite_index), kCorpse);
    EXPECT_EQ(Real(At(dead[0]).vspeed), -6);
    const auto pieces = All(obj::obj_enemy_multidead);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Var(pieces[0], v::count), 4);
    EXPECT_EQ(Real(At(pieces[0]).sprite_index), kPiece);
    EXPECT_EQ(Links().size(), 4u);
    world.Step(1);
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(All(obj::obj_chainchomp).size(), 1u);
    world.Step(40);  // the pieces fall one after another
    std::vector<CInstance*> fallen;
    for (CInstance* d : All(obj::obj_enemy_dead))
        if (Real(At(d).sprite_index) == kPiece) fallen.push_back(d);
    EXPECT_EQ(fallen.size(), 4u);
    (void)post;
    ClearChain();
}

// Placed on its own, a biter has its own spot for the chain's end: it hops there, no fault.
TEST_F(ChainedBiter, ABiterWithNoPostHopsWhereItWasPlaced) {
    Block("obj_semisolid", -160, kFloor, 640, 32);
    CInstance* biter = world.Create(100, 180, "obj_chomp");
    Player(130, 192);
    world.Step(200);
    ASSERT_TRUE(Exists(Value(At(biter).id)));
    EXPECT_NEAR(Real(At(biter).x), 100, 48 + 1e-4);
    EXPECT_GE(Real(At(biter).y), 180 - 48 - 1e-4);
    ClearChain();
}
