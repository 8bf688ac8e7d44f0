// The swimming fish and its vertical kind: the patrol about the home in water, the flop on land,
// the touch of a player on land, star power, and the vertical fish leaving the surface.
#include "FishWorld.h"

using namespace fish_test;

namespace {
class SwimmingFish : public FishWorld {};

}  // namespace

// In water the fish swims at 0.5 within 32 pixels of its home, strictly, at the height it has,
// even when it came in falling; vspeed and gravity are held at 0 every step.
TEST_F(SwimmingFish, InWaterItPatrolsStrictlyWithin32OfItsHomeAtItsHeight) {
    Pool();
    CInstance* fish = Fish("obj_finnip", 160, 140);
    At(fish).vspeed = 3;
    world.Step(1);
    EXPECT_EQ(Var(fish, v::xx), 160);
    EXPECT_EQ(H(fish), 0.5);  // its facing, not the player's side
    const double y = Y(fish);
    std::vector<double> turns;
    double was = H(fish);
    for (int s = 0; s < 400; ++s) {
        world.Step(1);
        ASSERT_EQ(Vs(fish), 0) << s;
        ASSERT_EQ(Real(At(fish).gravity), 0) << s;
        ASSERT_EQ(Y(fish), y) << s;
        ASSERT_EQ(Real(At(fish).sprite_index), kSwimSprite);
        if (H(fish) != was) turns.push_back(X(fish));
        was = H(fish);
    }
    ASSERT_GE(turns.size(), 3u);
    // Turned in the step x first passed 192 (or 128), then moved once more by the reversed speed.
    EXPECT_EQ(turns[0], 192.5 - 0.5);
    EXPECT_EQ(turns[1], 127.5 + 0.5);
    EXPECT_EQ(turns[2], 192.0);
    EXPECT_EQ(Var(fish, v::xscale), H(fish) > 0 ? 1 : -1);
}

// Out of water it flops: every landing a hop at -2 with 1 sideways in a random way, a droplet, the
// frozen sprite flipping frames, facing the hop. Seeded, both ways come up.
TEST_F(SwimmingFish, OnLandItHopsEachLandingInARandomWay) {
    Floor();
    bi::random_set_seed(197);
    CInstance* fish = Fish("obj_finnip", 160, kFloor - 16);
    std::set<double> ways;
    int hops = 0;
    for (int s = 0; s < 200; ++s) {
        const double frame = Real(At(fish).image_index);
        world.Step(1);
        ASSERT_EQ(Real(At(fish).sprite_index), kFlopSprite);
        ASSERT_EQ(Var(fish, v::xscale), Var(fish, v::flopdir)) << s;
        if (Vs(fish) < -1.9 && Real(At(fish).vspeed) > -2.1 && std::abs(H(fish)) == 1 &&
            Real(At(fish).gravity) == 0) {
            ++hops;
            ways.insert(H(fish));
            EXPECT_EQ(Real(At(fish).image_index), frame > 0.5 ? 0 : 1) << s;
            EXPECT_EQ(SmokeSprites().back(), kDroplet) << s;
        }
    }
    EXPECT_GE(hops, 5);
    EXPECT_EQ(ways, (std::set<double>{-1, 1}));
    EXPECT_EQ(Var(fish, v::prevswim), 0);
}

// A player touching the fish: star power, nothing; in water the enemy parent's rule; on land a
// player not sliding kills it for 200 points with the kick sound and a corpse, a sliding one by
// the kill reaction.
TEST_F(SwimmingFish, APlayerTouchingItOnLandKillsIt) {
    struct Case {
        bool water, star, sliding;
        bool dies;
        double pay;  // the score step of its pop-up, -1 none
    } cases[] = {{false, false, false, true, 2}, {false, true, false, false, -1}, {true, true, false, false, -1},
                 {false, false, true, true, -2}};
    for (const Case& c : cases) {
        if (c.water) Pool();
        else Floor();
        CInstance* fish = Fish("obj_finnip", 160, c.water ? 140 : kFloor - 16);
        world.Step(1);
        if (c.star) world.Create(0, 0, "obj_invincibility");
        CInstance* player = Player(160, Y(fish) + 16);
        At(player)[v::sliding] = c.sliding ? 1 : 0;
        const Value id = Id(fish);
        Sounds sounds;
        Run(fish, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Exists(id), !c.dies) << c.water << c.star << c.sliding;
        EXPECT_EQ(Hurts(player), 0);
        if (c.pay == 2) {
            EXPECT_EQ(PaySteps(), (std::vector<double>{2}));
            EXPECT_EQ(sounds.Of(72), 1);
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).vspeed), -3);
            EXPECT_EQ(Count(obj::obj_spinthump), 1);
        }
        if (c.pay == -2) EXPECT_GE(Count(obj::obj_enemy_dead) + Count(obj::obj_enemy_multidead), 1);
        if (!c.dies) EXPECT_TRUE(PaySteps().empty());
        ClearAll();
        Clear({obj::obj_invincibility, obj::obj_enemy_multidead});
    }
}

// A hop that carries it back into water takes a new home where it came in.
TEST_F(SwimmingFish, BackInWaterItTakesANewHome) {
    Pool();
    CInstance* fish = Fish("obj_finnip", 160, 140);
    world.Step(3);
    At(fish).y = kSurface - 40;  // thrown out above the pool
    At(fish).x = 100;
    At(fish).hspeed = 0;
    world.Step(1);
    EXPECT_EQ(Var(fish, v::prevswim), 0);
    for (int s = 0; s < 60 && Var(fish, v::prevswim) == 0; ++s) world.Step(1);
    ASSERT_EQ(Var(fish, v::prevswim), 1);
    EXPECT_NE(Var(fish, v::xx), 160);
    EXPECT_NEAR(Var(fish, v::xx), X(fish), 0.6);
    EXPECT_EQ(Vs(fish), 0);
}

// The vertical fish: up and down within 32 of its home, turning at the floor below, facing the
// player sideways; with no player it swims up from its start-up on and faces left.
TEST_F(SwimmingFish, TheVerticalFishPatrolsAboutItsHomeHeight) {
    struct Case {
        double y;
        bool player;
        double highest, lowest;  // the y range it keeps to
    } cases[] = {{140, false, 140 - 32.5, 140 + 32.5}, {170, true, 170 - 32.5, kFloor - 16}};
    for (const Case& c : cases) {
        Pool();
        CInstance* player = c.player ? Player(60, kFloor) : nullptr;
        CInstance* fish = Fish("obj_finnip_v", 160, c.y);
        world.Step(3);
        EXPECT_EQ(Var(fish, v::yy), c.y);
        EXPECT_EQ(Vs(fish), c.player ? 0.5 : -0.5);
        double lo = Y(fish), hi = Y(fish);
        int turns = 0;
        double was = Vs(fish);
        for (int s = 0; s < 600; ++s) {
            world.Step(1);
            lo = std::min(lo, Y(fish));
            hi = std::max(hi, Y(fish));
            if (Vs(fish) != was) ++turns;
            was = Vs(fish);
            ASSERT_EQ(H(fish), 0);
            ASSERT_EQ(Var(fish, v::xscale), -1);  // the player, if any, is to its left
        }
        EXPECT_GE(turns, 3) << c.y;
        EXPECT_GE(lo, c.highest) << c.y;
        EXPECT_LE(hi, c.lowest) << c.y;
        EXPECT_LT(lo, c.y - 30) << c.y;
        (void)player;
        ClearAll();
    }
}

// A vertical fish whose top edge rises out of the surface is out of water in that same step: it
// hops with a droplet, falls back and sets up a new patrol where it comes in.
TEST_F(SwimmingFish, AVerticalFishLeavingTheSurfaceHopsAndFallsBack) {
    Pool();
    bi::random_set_seed(102);
    CInstance* fish = Fish("obj_finnip_v", 160, kSurface + 10);
    world.Step(3);  // up, with no player
    bool hopped = false;
    for (int s = 0; s < 40 && !hopped; ++s) {
        world.Step(1);
        hopped = Var(fish, v::swimming) == 0;
    }
    ASSERT_TRUE(hopped);
    EXPECT_EQ(Vs(fish), -2 + 0.0);
    EXPECT_EQ(std::abs(H(fish)), 1);
    const std::vector<double> smoke = SmokeSprites();
    EXPECT_EQ(std::count(smoke.begin(), smoke.end(), kDroplet), 1);
    for (int s = 0; s < 80 && Var(fish, v::swimming) == 0; ++s) world.Step(1);
    ASSERT_EQ(Var(fish, v::swimming), 1);
    world.Step(1);
    EXPECT_EQ(Var(fish, v::prevswim), 1);
    EXPECT_EQ(H(fish), 0);
    EXPECT_NEAR(Var(fish, v::yy), kSurface, 4);  // the new home where it came back in
}

// A wall inside the patrol turns the fish as its box reaches the wall (at most its box's edge
// pixel in, as the half-pixel steps round), and it is pushed back out; its facing turns with it.
TEST_F(SwimmingFish, AWallTurnsItAndPushesItOut) {
    struct Case {
        double x, facing;
    } cases[] = {{kPoolRight - 20, 1}, {kPoolLeft + 18, -1}};
    for (const Case& c : cases) {
        Pool();
        CInstance* fish = Fish("obj_finnip", c.x, 150);
        At(fish)[v::xscale] = c.facing;
        bool turned = false;
        for (int s = 0; s < 60 && !turned; ++s) {
            world.Step(1);
            turned = H(fish) * c.facing < 0;
            ASSERT_GE(Real(At(fish).bbox_left), kPoolLeft - 1) << s;
            ASSERT_LE(Real(At(fish).bbox_right), kPoolRight) << s;
        }
        ASSERT_TRUE(turned) << c.x;
        EXPECT_EQ(Var(fish, v::xscale), -c.facing);
        EXPECT_GE(Real(At(fish).bbox_left), kPoolLeft);
        EXPECT_LT(Real(At(fish).bbox_right), kPoolRight);
        // It turned within a pixel of the wall, well short of its patrol's end.
        if (c.facing > 0) EXPECT_GE(Real(At(fish).bbox_right), kPoolRight - 2);
        else EXPECT_LE(Real(At(fish).bbox_left), kPoolLeft + 1);
        ClearAll();
    }
}
