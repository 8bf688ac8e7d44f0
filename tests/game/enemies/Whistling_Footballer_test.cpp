// The whistling footballer: the first whistle in water with the player near, the repeats, the stun
// that leads back to whistling, and what the whistle does to a sleeping fish and a red walker.
#include "FootballerWorld.h"

using namespace enemies_test;

namespace {
constexpr double kWhistleSpriteShown = 1534, kWhistleSoundPlayed = 31;
// The water's top row; a footballer placed in it has its top edge inside.
constexpr double kWaterTop = 100;

class WhistlingFootballer : public FootballerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_ripvanfish, obj::obj_roundlet_red});
        FootballerWorld::TearDown();
    }
    void Water() { Block("obj_swim", -160, kWaterTop, 640, kFloor - kWaterTop); }
    // Standing on the floor; its box columns 100..115.
    CInstance* Whistler() { return Chuck(100, "obj_whistlinchuck"); }
};
}  // namespace

// In water it starts whistling (sound 31, the flag, its sprite, again in 90) once the player's x is
// strictly inside its box widened by 32 each side, at any height; out of water never.
TEST_F(WhistlingFootballer, ItWhistlesInWaterWithThePlayerNear) {
    struct Case {
        bool water;
        double px, py;
        bool whistles;
    } const cases[] = {{true, 69, kFloor, true},  {true, 68, kFloor, false}, {true, 146, kFloor, true},
                       {true, 147, kFloor, false}, {true, 108, 20, true},     {false, 108, kFloor, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.water << " " << c.px << " " << c.py);
        Floor();
        if (c.water) Water();
        Player(c.px, c.py);
        CInstance* chuck = Whistler();
        Sounds sounds;
        world.Step(30);
        EXPECT_EQ(G[v::whistle] == 1, c.whistles);
        EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), c.whistles ? 1 : 0);
        EXPECT_EQ(Var(chuck, v::ready), c.whistles ? 1 : 0);
        EXPECT_EQ(Real(At(chuck).sprite_index) == kWhistleSpriteShown, c.whistles);
        EXPECT_EQ(Real(At(chuck).alarm[10]), -1);
        EXPECT_EQ(Real(At(chuck).hspeed), 0);
        ClearAll();
        G[v::whistle] = 0;
    }
}

// Once whistling: every 90 steps wherever the player goes, looping its sprite past frame 0; the
// flag stays up after it is shot down.
TEST_F(WhistlingFootballer, ItWhistlesEveryNinetyStepsForGood) {
    Floor();
    Water();
    CInstance* player = Player(120, kFloor);
    CInstance* chuck = Whistler();  // made in the water, it is swimming from the start
    Sounds sounds;
    world.Step(1);
    ASSERT_EQ(Var(chuck, v::ready), 1);
    EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 1);
    At(player).x = 600;
    world.Step(89);
    EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 1);
    world.Step(1);
    EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 2);
    world.Step(90);
    EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 3);
    EXPECT_GE(Real(At(chuck).image_index), 1);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.125f);
    const Value id = Id(chuck);
    for (int hit = 0; hit < 5; ++hit) Shoot(chuck);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(G[v::whistle], 1);
}

// Stunned, its whistle due meanwhile is skipped; the stun's end brings the whistling back, the next
// 90 steps later. A stun before it ever whistled ends whistling too, out of water.
TEST_F(WhistlingFootballer, AStunLeadsBackToWhistling) {
    for (bool whistled : {true, false}) {
        SCOPED_TRACE(whistled);
        Floor();
        if (whistled) Water();
        Player(120, kFloor);
        CInstance* chuck = Whistler();
        world.Step(88);  // the repeat whistle is due at step 92
        ASSERT_EQ(Var(chuck, v::ready), whistled ? 1 : 0);
        Stomp(chuck);
        ASSERT_EQ(Real(At(chuck).sprite_index), kFootballerStunned);
        Sounds sounds;
        int steps = 0;
        while (Real(At(chuck).sprite_index) == kFootballerStunned && steps < 100) world.Step(1), ++steps;
        EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 0);
        ASSERT_EQ(Real(At(chuck).sprite_index), kWhistleSpriteShown);
        EXPECT_EQ(Var(chuck, v::ready), 1);
        EXPECT_EQ(Real(At(chuck).alarm[0]), 89);  // set at the animation's end: counted in that step
        EXPECT_EQ(Var(chuck, v::hp), 2);
        world.Step(89);
        EXPECT_EQ(sounds.Of(kWhistleSoundPlayed), 1);
        EXPECT_EQ(Var(chuck, v::lookout), -1);
        ClearAll();
        G[v::whistle] = 0;
    }
}

// With the whistle blown a sleeping fish far from the player wakes and a red walker beside the
// player stays asleep; without it, the other way round.
TEST_F(WhistlingFootballer, TheWhistleWakesTheFishAndHoldsTheRedWalker) {
    for (bool whistler : {true, false}) {
        SCOPED_TRACE(whistler);
        Floor();
        Water();
        Player(120, kFloor);
        if (whistler) Whistler();
        world.Step(2);
        ASSERT_EQ(G[v::whistle] == 1, whistler);
        CInstance* fish = world.Create(400, 150, "obj_ripvanfish");
        CInstance* red = world.Create(140, kFloor, "obj_roundlet_red");
        world.Step(2);
        EXPECT_EQ(Var(fish, v::chase), whistler ? 1 : 0);
        EXPECT_EQ(Var(red, v::charge), whistler ? 0 : 1);
        ClearAll();
        Clear({obj::obj_ripvanfish, obj::obj_roundlet_red});
        G[v::whistle] = 0;
    }
}
