// The clapping footballer: its low hops, the high jump and clap a cape-flying player brings, the
// rhythm of hops after landings, and the charging footballer it becomes once stunned.
#include "FootballerWorld.h"

using namespace enemies_test;

namespace {
constexpr double kClapHopSprite = 358, kClapLandSprite = 359, kClapHighSound = 128, kClapSound = 95;
constexpr double kClapCapeFlight = 2;

using ClappingFootballer = FootballerWorld;
}  // namespace

// The hop as Alarm 0 makes it: high (-3.5, sound 128, a clap to come) only with the player in cape
// flight; low (-1.75, silent) with any other state or no player; from a pixel up, falling at 0.15.
TEST_F(ClappingFootballer, TheHopIsHighOnlyForACapeFlight) {
    struct Case {
        bool player;
        double state, vspeed, sounds, clap;
    } const cases[] = {{true, kClapCapeFlight, -3.5, 1, 1}, {true, 0, -1.75, 0, 0}, {true, 1, -1.75, 0, 0},
                       {false, 0, -1.75, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.state);
        if (c.player) At(Player(300, kFloor))[v::state] = c.state;
        CInstance* chuck = Chuck(100, "obj_clappinchuck");
        Sounds sounds;
        Perform(chuck, kAlarm, 0);
        EXPECT_EQ(Real(At(chuck).sprite_index), kClapHopSprite);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).vspeed)), float(c.vspeed));
        EXPECT_EQ(Real(At(chuck).y), kFloor - 17);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).gravity)), 0.15f);
        EXPECT_EQ(sounds.Of(kClapHighSound), c.sounds);
        EXPECT_EQ(Var(chuck, v::clap), c.clap);
        ClearAll();
    }
}

// In play with a cape-flying player: the first hop 6 steps in, the clap (sound 95, frame 1) in the
// first step past the top, 0.15 gravity all the way down, the landing sprite (frame kept), and the
// next hop 15 steps after the landing.
TEST_F(ClappingFootballer, ItClapsAtTheTopAndHopsAgainAfterLanding) {
    Floor();
    At(Player(300, kFloor))[v::state] = kClapCapeFlight;
    CInstance* chuck = Chuck(100, "obj_clappinchuck");
    world.Step(5);
    EXPECT_NE(Real(At(chuck).sprite_index), kClapHopSprite);
    Sounds sounds;
    world.Step(1);
    ASSERT_EQ(Real(At(chuck).sprite_index), kClapHopSprite);
    EXPECT_EQ(sounds.Of(kClapHighSound), 1);
    int steps = 0;
    double vspeedBefore = Real(At(chuck).vspeed);
    while (sounds.Of(kClapSound) == 0 && steps < 100) {
        EXPECT_LE(vspeedBefore, 0);
        vspeedBefore = Real(At(chuck).vspeed);
        world.Step(1), ++steps;
    }
    EXPECT_EQ(sounds.Of(kClapSound), 1);
    EXPECT_GT(vspeedBefore, 0);
    EXPECT_EQ(Real(At(chuck).image_index), 1);
    EXPECT_EQ(Var(chuck, v::clap), 0);
    while (Real(At(chuck).sprite_index) == kClapHopSprite && steps < 200) {
        EXPECT_FLOAT_EQ(float(Real(At(chuck).gravity)), 0.15f);
        world.Step(1), ++steps;
    }
    ASSERT_EQ(Real(At(chuck).sprite_index), kClapLandSprite);
    EXPECT_EQ(Real(At(chuck).image_index), 1);
    EXPECT_EQ(Real(At(chuck).alarm[0]), 15);
    EXPECT_EQ(sounds.Of(kClapSound), 1);
    world.Step(14);
    EXPECT_EQ(Real(At(chuck).sprite_index), kClapLandSprite);
    world.Step(1);
    EXPECT_EQ(Real(At(chuck).sprite_index), kClapHopSprite);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    EXPECT_EQ(Real(At(chuck).alarm[10]), -1);
}

// A stomp during a hop: from then on its hops are gone; the stun ends in the charging footballer's
// look and charge.
TEST_F(ClappingFootballer, AStunMakesItACharger) {
    Floor();
    Player(300, kFloor);
    CInstance* chuck = Chuck(100, "obj_clappinchuck");
    world.Step(8);
    ASSERT_EQ(Real(At(chuck).sprite_index), kClapHopSprite);
    StunThrough(chuck);
    Player(300, kFloor);
    int steps = 0;
    while (Var(chuck, v::lookout) != 1 && steps < 100) {
        world.Step(1), ++steps;
        EXPECT_NE(Real(At(chuck).sprite_index), kClapHopSprite);
    }
    EXPECT_EQ(Real(At(chuck).sprite_index), kFootballerRunning);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
}
