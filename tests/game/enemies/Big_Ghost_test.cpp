// The big ghost: looking away and steering beyond 32 pixels, steering to the player's own height,
// the turn that starts only while it chases and always plays out, its taunt and its corpse.
#include "GhostWorld.h"

using namespace enemies_test;

namespace {
constexpr double kBigGhostSound = 11, kBigGhostSprite = 193, kTurnSprite = 192;

class BigGhost : public GhostWorld {
protected:
    CInstance* BigBoo(double x = 200, double y = 150) { return world.Create(float(x), float(y), "obj_bigboo"); }
    static bool Turning(CInstance* boo) { return Real(At(boo).sprite_index) == kTurnSprite; }
    // Steps until the turn under way has played out; the steps it took.
    int UntilTurned(CInstance* boo) {
        return StepUntil([&] { return !Turning(boo); }, 100);
    }
};
}  // namespace

// Unwatched only by a player more than 32 pixels to one side, facing away, not spin-jumping.
TEST_F(BigGhost, ItChasesOnlyAPlayerWhoLooksAwayBeyond32Pixels) {
    struct Case {
        double dx, xscale, jumpstyle, movenow;
    } cases[] = {
        {33, 1, 0, 1}, {32, 1, 0, 0}, {-33, -1, 0, 1}, {-32, -1, 0, 0}, {8, 1, 0, 0},
        {80, -1, 0, 0}, {-80, 1, 0, 0}, {80, 1, 1, 0},
    };
    for (const Case& c : cases) {
        CInstance* p = Facing(200 + c.dx, 150, c.xscale);
        At(p)[v::jumpstyle] = c.jumpstyle;
        CInstance* boo = BigBoo();
        Sounds sounds;
        world.Step(1);
        EXPECT_EQ(Var(boo, v::movenow), c.movenow) << c.dx << " facing " << c.xscale << " spin " << c.jumpstyle;
        EXPECT_EQ(sounds.Of(kBigGhostSound), int(c.movenow)) << c.dx;
        EXPECT_EQ(sounds.Of(16), 0) << "not the small ghost's sound";
        const auto drawn = Drawn(boo);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][0].Real(), kBigGhostSprite);
        EXPECT_EQ(drawn[0][1].Real(), c.movenow) << "the chasing or the shy frame";
        ClearAll();
    }
}

// It steers to the player's own height: level with him its vertical speed stays as it is.
TEST_F(BigGhost, ItSteersToThePlayersOwnHeight) {
    struct Case {
        double dy, vspeed;
    } cases[] = {{0, 0}, {1, 0.03}, {-1, -0.03}, {8, 0.03}};
    for (const Case& c : cases) {
        Facing(300, 150 + c.dy, 1);
        CInstance* boo = BigBoo();
        world.Step(2);
        EXPECT_NEAR(Real(At(boo).vspeed), c.vspeed, 1e-6) << c.dy;
        EXPECT_NEAR(Real(At(boo).hspeed), 0.03, 1e-6) << c.dy;
        ClearAll();
    }
}

// Chasing a player on the side it does not face, it turns: the turning sprite plays from its
// start and it faces the new side only when the animation ends.
TEST_F(BigGhost, ItTurnsThroughItsAnimationWhileChasing) {
    Facing(100, 150, -1);  // left of it, looking left, away from it
    CInstance* boo = BigBoo();
    world.Step(1);
    EXPECT_FALSE(Turning(boo)) << "the motion lags the decision";
    world.Step(1);
    ASSERT_TRUE(Turning(boo));
    EXPECT_EQ(Var(boo, v::prevxscale), -1);
    EXPECT_EQ(Var(boo, v::xscale), 1) << "still the old side";
    EXPECT_EQ(Real(At(boo).image_speed), 0.15f);
    auto drawn = Drawn(boo);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kTurnSprite);
    EXPECT_EQ(drawn[0][1].Real(), -1) << "its running frame";
    EXPECT_EQ(drawn[0][4].Real(), 1);
    const int steps = UntilTurned(boo);
    EXPECT_GE(steps, 26);
    EXPECT_LE(steps, 28);
    EXPECT_EQ(Real(At(boo).sprite_index), kBigGhostSprite);
    EXPECT_EQ(Var(boo, v::xscale), -1);
    EXPECT_EQ(Real(At(boo).image_speed), 0);
}

// A player who passes it while watching starts no turn; one who crosses back during a turn does
// not cut it short, and the next turn starts in the first chasing step after it ends: here the
// very step, as the animation's end comes before the Step.
TEST_F(BigGhost, ATurnStartsOnlyWhileChasingAndPlaysOut) {
    CInstance* p = Facing(100, 150, 1);  // left of it, watching it
    CInstance* boo = BigBoo();
    world.Step(5);
    EXPECT_FALSE(Turning(boo)) << "watched: no turn";
    At(p)[v::xscale] = -1;
    world.Step(2);
    ASSERT_TRUE(Turning(boo));
    At(p).x = 300.f;  // he crosses to its right, looking away to the right
    At(p)[v::xscale] = 1;
    bool playedOn = true;
    const int steps = StepUntil([&] {
        const bool turnedBack = Var(boo, v::prevxscale) == 1;
        playedOn = playedOn && (turnedBack || Turning(boo));
        return turnedBack;
    }, 100);
    EXPECT_TRUE(playedOn) << "the first turn plays on to its end";
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 27);
    EXPECT_EQ(Var(boo, v::xscale), -1) << "it faces the side it turned to";
    EXPECT_TRUE(Turning(boo)) << "the next turn, back to the right";
    EXPECT_EQ(Real(At(boo).image_index), 0) << "from its start";
}

// Its taunt shows frame 2 of its sprite, over a turn that runs on unseen and still ends.
TEST_F(BigGhost, ATauntHidesATurn) {
    Facing(100, 150, -1);
    CInstance* boo = BigBoo();
    world.Step(2);
    ASSERT_TRUE(Turning(boo));
    Sounds sounds;
    Perform(boo, kAlarm, 0);
    EXPECT_EQ(sounds.Of(kBigGhostSound), 1);
    EXPECT_EQ(Var(boo, v::taunt), 1);
    const auto drawn = Drawn(boo);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kBigGhostSprite);
    EXPECT_EQ(drawn[0][1].Real(), 2);
    UntilTurned(boo);
    EXPECT_EQ(Var(boo, v::xscale), -1);
}

// Killed mid-turn its corpse has the turning sprite, otherwise its own; the frame is `movenow`.
TEST_F(BigGhost, ItsCorpseShowsItsPoseAndLastFrame) {
    struct Case {
        double playerX, xscale;
        int steps;
        double sprite, movenow;
    } cases[] = {
        {100, -1, 3, kTurnSprite, 1},     // chasing, turning
        {100, 1, 3, kBigGhostSprite, 0},  // watched
        {300, 1, 3, kBigGhostSprite, 1},  // chasing the way it faces
    };
    for (const Case& c : cases) {
        Facing(c.playerX, 150, c.xscale);
        CInstance* boo = BigBoo();
        world.Step(c.steps);
        Perform(boo, kOther, kKilled);
        const auto dead = All(obj::obj_enemy_dead);
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(Real(At(dead[0]).sprite_index), c.sprite) << c.playerX << " " << c.xscale;
        EXPECT_EQ(Real(At(dead[0]).image_index), c.movenow) << c.playerX << " " << c.xscale;
        ClearAll();
    }
}
