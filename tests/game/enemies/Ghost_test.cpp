// The ghost: when it counts as unwatched, the chase up to 0.6 and the slow-down to rest, the
// taunt after 256 steps without chasing, its after-images, its corpse's frame, and no player.
#include "GhostWorld.h"

using namespace enemies_test;

namespace {
constexpr double kGhostSound = 16, kTauntSprite = 243;

class Ghost : public GhostWorld {
protected:
    // A ghost 16 x 16 about its centre.
    CInstance* Boo(double x = 100, double y = 150) { return world.Create(float(x), float(y), "obj_boo"); }
    static double Speed(CInstance* i) { return Real(At(i).speed); }
};
}  // namespace

// Unwatched only by a player clear of it by more than 4 pixels, facing away, not spin-jumping.
TEST_F(Ghost, ItChasesOnlyAPlayerWhoLooksAway) {
    struct Case {
        double dx, xscale, jumpstyle, movenow;
    } cases[] = {
        {40, 1, 0, 1},  {40, -1, 0, 0}, {-40, -1, 0, 1}, {-40, 1, 0, 0}, {5, 1, 0, 1},  {4, 1, 0, 0},
        {-4, -1, 0, 0}, {-5, -1, 0, 1}, {0, 1, 0, 0},    {40, 1, 1, 0},  {-40, -1, 1, 0},
    };
    for (const Case& c : cases) {
        CInstance* p = Facing(100 + c.dx, 200, c.xscale);
        At(p)[v::jumpstyle] = c.jumpstyle;
        CInstance* boo = Boo();
        Sounds sounds;
        world.Step(1);
        EXPECT_EQ(Var(boo, v::movenow), c.movenow) << c.dx << " facing " << c.xscale << " spin " << c.jumpstyle;
        EXPECT_EQ(sounds.Of(kGhostSound), int(c.movenow)) << c.dx;
        EXPECT_EQ(Speed(boo), 0) << "the motion lags the decision";
        const auto drawn = Drawn(boo);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][1].Real(), c.movenow) << "the chasing or the shy frame";
        ClearAll();
    }
}

// Unwatched it gathers 0.03 a step up to 0.6; watched it sheds 0.03 a step, at rest 20 steps later.
TEST_F(Ghost, ItSpeedsUpToItsTopAndSlowsToRestIn20Steps) {
    for (double side : {1.0, -1.0}) {
        CInstance* p = Facing(100 + 120 * side, 158, side);  // level with its steering line
        CInstance* boo = Boo();
        world.Step(2);
        EXPECT_NEAR(Speed(boo), 0.03, 1e-6) << side;
        world.Step(40);
        EXPECT_NEAR(Speed(boo), 0.6, 1e-6) << side;
        EXPECT_EQ(Var(boo, v::xscale), side);
        EXPECT_EQ(Real(At(boo).hspeed) * side > 0, true);
        At(p)[v::xscale] = -side;  // he turns round
        world.Step(1);
        EXPECT_NEAR(Speed(boo), 0.6, 1e-6) << "still chased once";
        world.Step(19);
        EXPECT_NEAR(Speed(boo), 0.03, 1e-6) << side;
        world.Step(1);
        EXPECT_EQ(Speed(boo), 0) << side;
        ClearAll();
        Clear({obj::obj_boo_trail});
    }
}

// After-images every second step while it moves, fading out in their 20th step; none at rest.
TEST_F(Ghost, ItLeavesAfterImagesOnlyWhileMoving) {
    CInstance* boo = Boo();
    world.Step(10);
    EXPECT_TRUE(All(obj::obj_boo_trail).empty());
    Facing(300, 150, 1);
    world.Step(21);
    const auto trails = All(obj::obj_boo_trail);
    EXPECT_GE(trails.size(), 9u);
    EXPECT_LE(trails.size(), 10u);
    for (CInstance* t : trails) {
        EXPECT_EQ(Real(At(t).depth), -1);
        EXPECT_EQ(Real(At(t).image_xscale), 1);
        EXPECT_EQ(Real(At(t).image_speed), 0);
    }
    // the first one made has faded away by now, the last still shows
    EXPECT_LT(Real(At(trails.back()).image_alpha), 1);
    (void)boo;
    ClearAll();
}

// Without a player it counts as watched: it slows to rest, never chases, and taunts after 256
// steps, with its sound and the taunt sprite. The taunt's end is set by the taunt's start in the
// same step, and this runner counts such an alarm in that step: the taunt shows 59 steps, and the
// next comes 315 steps after the first.
TEST_F(Ghost, WithNoPlayerItRestsAndTaunts) {
    CInstance* boo = Boo();
    At(boo).hspeed = 0.3f;
    {
        Sounds sounds;
        world.Step(10);
        EXPECT_EQ(Speed(boo), 0);
        EXPECT_EQ(Var(boo, v::movenow), 0);
        world.Step(245);
        EXPECT_EQ(Var(boo, v::taunt), 0);
        EXPECT_EQ(sounds.Of(kGhostSound), 0);
        world.Step(1);
        EXPECT_EQ(Var(boo, v::taunt), 1);
        EXPECT_EQ(sounds.Of(kGhostSound), 1);
    }
    const auto drawn = Drawn(boo);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kTauntSprite);
    world.Step(58);
    EXPECT_EQ(Var(boo, v::taunt), 1);
    world.Step(1);
    EXPECT_EQ(Var(boo, v::taunt), 0);
    Sounds sounds;
    world.Step(255);
    EXPECT_EQ(Var(boo, v::taunt), 0);
    world.Step(1);
    EXPECT_EQ(Var(boo, v::taunt), 1);
    EXPECT_EQ(sounds.Of(kGhostSound), 1);
    ClearAll();
}

// A chase keeps the taunt away.
TEST_F(Ghost, AChasingGhostNeverTaunts) {
    Facing(2000, 150, 1);
    CInstance* boo = Boo();
    for (int k = 0; k < 300; ++k) {
        world.Step(1);
        ASSERT_EQ(Var(boo, v::taunt), 0) << k;
    }
    ClearAll();
}

// A taunt under way plays out though the ghost starts to chase, taunt sprite and all; after it the
// chase keeps the next one away.
TEST_F(Ghost, ATauntUnderWayPlaysOutWhileItChases) {
    CInstance* boo = Boo();
    StepUntil([&] { return Var(boo, v::taunt) == 1; });
    ASSERT_EQ(Var(boo, v::taunt), 1);
    Facing(2000, 150, 1);
    world.Step(10);
    EXPECT_EQ(Var(boo, v::movenow), 1);
    EXPECT_GT(Speed(boo), 0);
    EXPECT_EQ(Var(boo, v::taunt), 1) << "still taunting";
    const auto drawn = Drawn(boo);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kTauntSprite);
    EXPECT_EQ(StepUntil([&] { return Var(boo, v::taunt) == 0; }), 49) << "to the end of its 59 steps";
    for (int k = 0; k < 300; ++k) {
        world.Step(1);
        ASSERT_EQ(Var(boo, v::taunt), 0) << k;
    }
    ClearAll();
}

// Its corpse shows the frame it last showed.
TEST_F(Ghost, ItsCorpseShowsItsLastFrame) {
    for (double movenow : {0.0, 1.0}) {
        CInstance* boo = Boo();
        At(boo)[v::movenow] = movenow;
        Perform(boo, kOther, kKilled);
        const auto dead = All(obj::obj_enemy_dead);
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(Real(At(dead[0]).image_index), movenow);
        EXPECT_EQ(Real(At(dead[0]).sprite_index), Real(bi::object_get_sprite(obj::obj_boo)));
        ClearAll();
    }
}
