// The fish that leap, sleep, puff and school: the bouncing fish's hop cycle, the chasing fish's
// chase, leap, rest and return, the sleeping fish's waking and sleep, the pufferfish on the
// surface and within the view's band, the small fish's swim and its generator.
#include "FishWorld.h"

using namespace fish_test;

namespace {
class WaterChasers : public FishWorld {
protected:
    static constexpr double kRespawnAfter = 600;
    // The vspeed given at each meeting with the surface, over so many steps.
    std::vector<double> Hops(CInstance* fish, int steps) {
        std::vector<double> hops;
        for (int s = 0; s < steps; ++s) {
            const double was = Vs(fish);
            world.Step(1);
            if (Vs(fish) < was - 1) hops.push_back(Vs(fish) - 0.2);  // the gravity of the step taken off
        }
        return hops;
    }
};
}  // namespace

// The bouncing fish hangs still for two steps, then drifts 1 a step towards the player's side and
// bounces on the surface line: three low hops, one high leap, again.
TEST_F(WaterChasers, TheBouncingFishHopsThreeTimesLowThenLeapsHigh) {
    for (double side : {-1.0, 1.0}) {
        Pool();
        const double start = side > 0 ? 60 : 260;  // the whole pool ahead of it
        Player(start + side * 80, kFloor);
        CInstance* fish = Fish("obj_finnip_jump", start, 150);
        world.Step(1);
        EXPECT_EQ(H(fish), 0);
        EXPECT_EQ(Y(fish), 150);
        world.Step(1);
        EXPECT_EQ(H(fish), side);
        const std::vector<double> hops = Hops(fish, 190);
        ASSERT_GE(hops.size(), 5u);
        for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(hops[k], k % 4 == 3 ? -6 : -3, 1e-5) << k;
        EXPECT_EQ(H(fish), side);
        ClearAll();
    }
}

// The chasing fish speeds towards the player by 0.1 up to 2.5, keeping its height, and leaps at a
// player within 32 pixels sideways (strict): up at 6 with a splash.
TEST_F(WaterChasers, TheChasingFishChasesAndLeapsWithin32) {
    struct Case {
        double offset;
        bool leaps;
    } cases[] = {{32, false}, {-32, false}, {31.5, true}, {-31.5, true}};
    for (const Case& c : cases) {
        Pool();
        CInstance* player = Player(160 + c.offset, kFloor);
        CInstance* fish = Fish("obj_finnip_klv3", 160, 150);
        world.Step(1);
        EXPECT_EQ(Var(fish, v::jumping), c.leaps ? 1 : 0) << c.offset;
        if (c.leaps) {
            EXPECT_NEAR(Vs(fish), -6 + 0.2, 1e-5);
            EXPECT_EQ(H(fish), 1.25);
            const std::vector<double> smoke = SmokeSprites();
            EXPECT_EQ(std::count(smoke.begin(), smoke.end(), 1366), 1);
        } else {
            EXPECT_NEAR(H(fish), c.offset > 0 ? 0.1 : -0.1, 1e-6);
        }
        (void)player;
        ClearAll();
    }
    // Far away, it chases up to 2.5 and no more, at its height.
    Pool();
    Player(2000, kFloor);
    CInstance* fish = Fish("obj_finnip_klv3", 60, 150);
    world.Step(40);
    EXPECT_EQ(H(fish), 2.5);
    EXPECT_EQ(Y(fish), 150);
}

// After the leap it splashes down on the surface line, rests 24 steps with its burst of 2.5, and
// with the player still near leaps again as the rest ends.
TEST_F(WaterChasers, TheChasingFishSplashesDownAndRests24Steps) {
    Pool();
    Player(170, kFloor);
    CInstance* fish = Fish("obj_finnip_klv3", 160, 150);
    world.Step(1);
    ASSERT_EQ(Var(fish, v::jumping), 1);
    int s = 0;
    while (Var(fish, v::jumping) == 1 && s++ < 200) world.Step(1);
    ASSERT_EQ(Var(fish, v::jumping), 2);
    EXPECT_EQ(Y(fish), kSurface - 4);
    EXPECT_EQ(std::abs(H(fish)), 2.5);
    EXPECT_EQ(Vs(fish), 0);
    const std::vector<double> smoke = SmokeSprites();
    EXPECT_EQ(std::count(smoke.begin(), smoke.end(), 1368), 1);
    int rest = 0;
    while (Var(fish, v::jumping) == 2 && rest < 100) {
        world.Step(1);
        ++rest;
    }
    EXPECT_EQ(rest, 24);
}

// Destroyed anywhere, it comes back 600 steps later 32 beyond the view's right edge at the height
// it started at.
TEST_F(WaterChasers, TheChasingFishReturnsBeyondTheRightEdge) {
    Pool();
    CInstance* fish = Fish("obj_finnip_klv3", 160, 150);
    world.Step(30);
    At(fish).y = 60;
    bi::instance_destroy({Id(fish)});
    ASSERT_EQ(Count(obj::obj_enemy_tick), 1);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_tick)).sprite_index), kSwimSprite);
    View(500, 0);
    world.Step(kRespawnAfter + 2);
    ASSERT_EQ(Count(obj::obj_finnip_klv3), 1);
    CInstance* back = First(obj::obj_finnip_klv3);
    EXPECT_NEAR(X(back), 500 + 320 + 32, 6);  // it has begun its chase
    EXPECT_EQ(Y(back), 150);
    EXPECT_EQ(Count(obj::obj_enemy_tick), 0);
}

// The sleeping fish wakes for a player within 32 on both axes, strictly; awake it swims after the
// player with the swimming sprite.
TEST_F(WaterChasers, TheSleepingFishWakesForAPlayerStrictlyWithin32) {
    struct Case {
        double dx, dy;
        bool wakes;
    } cases[] = {{32, 0, false}, {0, 32, false}, {-32, 0, false}, {0, -32, false}, {31.5, 31.5, true},
                 {-31.5, -31.5, true}, {0, 0, true}};
    for (const Case& c : cases) {
        Pool();
        CInstance* fish = Fish("obj_ripvanfish", 160, 150);
        CInstance* player = Player(160, 150);
        At(player).x = 160 + c.dx;  // its origin where the case puts it
        At(player).y = 150 + c.dy;
        Perform(fish, kStep, 0);
        EXPECT_EQ(Var(fish, v::chase), c.wakes ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(Real(At(fish).sprite_index), c.wakes ? 1231 : 1233) << c.dx << "," << c.dy;
        EXPECT_EQ(Real(At(fish).alarm[0]), c.wakes ? 600 : -1);
        ClearAll();
    }
}

// The whistle wakes it with no timer; a player's wake lasts 600 steps, then it stops dead and
// sleeps, unless the player is still near, which wakes it at once.
TEST_F(WaterChasers, TheSleepingFishSleepsAgain600StepsAfterAPlayerWokeIt) {
    Pool();
    CInstance* fish = Fish("obj_ripvanfish", 160, 150);
    G[v::whistle] = 1;
    Perform(fish, kStep, 0);
    EXPECT_EQ(Var(fish, v::chase), 1);
    EXPECT_EQ(Real(At(fish).alarm[0]), -1);
    G[v::whistle] = 0;
    ClearAll();
    Clear({obj::obj_ripvanfish});

    Pool();
    fish = Fish("obj_ripvanfish", 160, 150);
    CInstance* player = Player(170, 165);
    world.Step(1);
    ASSERT_EQ(Var(fish, v::chase), 1);
    bi::instance_destroy({At(player).id});  // gone: no steering, no wake
    world.Step(599);
    EXPECT_EQ(Var(fish, v::chase), 1);
    world.Step(1);
    EXPECT_EQ(Var(fish, v::chase), 0);
    EXPECT_EQ(Real(At(fish).sprite_index), 1233);
    EXPECT_EQ(Real(At(fish).hspeed), 0);
}

// Awake, it chases up to 1.5 on each axis, flees under star power, and in water is held no more
// than 4 above the water area's y.
TEST_F(WaterChasers, TheAwakeSleepingFishChasesOrFleesAndStaysInTheWater) {
    for (bool star : {false, true}) {
        Pool();
        CInstance* fish = Fish("obj_ripvanfish", 160, 150);
        G[v::whistle] = 1;
        if (star) world.Create(0, 0, "obj_invincibility");
        Player(60, 60);  // up and to the left, above the water
        double top = Y(fish);
        for (int s = 0; s < 300; ++s) {
            world.Step(1);
            ASSERT_GE(H(fish), -1.5);
            ASSERT_LE(H(fish), 1.5);
            top = std::min(top, Y(fish));
        }
        if (star) {
            EXPECT_NEAR(X(fish), kPoolRight - 8, 1);  // pressed against the far wall, not turned
            EXPECT_EQ(Var(fish, v::xscale), 1);
        } else {
            EXPECT_LT(X(fish), 160);
            EXPECT_GE(top, kSurface - 4 - 1.5);  // the step's motion after the hold
        }
        G[v::whistle] = 0;
        ClearAll();
        Clear({obj::obj_invincibility, obj::obj_ripvanfish});
    }
}

// The pufferfish waits for the view; once reached it steers toward the player up to 1.5, rises to
// the surface, and is held within 32 pixels of the view's side edges.
TEST_F(WaterChasers, ThePufferfishWaitsForTheViewThenChasesWithinItsBand) {
    Pool();
    Player(100, kSurface);
    View(-400, 0);
    CInstance* puffer = Fish("obj_porchupuffer", 250, 150);
    world.Step(10);
    EXPECT_EQ(Var(puffer, v::charge), 0);
    EXPECT_EQ(X(puffer), 250);
    EXPECT_EQ(Y(puffer), 150);  // deep, and not rising while it waits
    View(0, 0);
    world.Step(1);
    EXPECT_EQ(Var(puffer, v::charge), 1);
    EXPECT_EQ(H(puffer), 0);  // the waking step does not steer
    EXPECT_EQ(Y(puffer), 149.75);
    world.Step(80);
    EXPECT_EQ(H(puffer), -1.5);
    EXPECT_EQ(Var(puffer, v::xscale), -1);
    EXPECT_EQ(Y(puffer), 150 - 0.25 * 81);
    // The view runs away right faster than it swims: it is held 32 beyond the left edge.
    for (int s = 0; s < 20; ++s) {
        View(10 * (s + 1), 0);
        world.Step(1);
    }
    EXPECT_NEAR(X(puffer), 200 - 32 - 1.5, 1e-4);
    EXPECT_EQ(H(puffer), -1.5);
}

// The pufferfish destroyed leaves a respawner whose new fish comes 600 steps later beyond the right
// edge, at the first one's creation height, already chasing.
TEST_F(WaterChasers, ThePufferfishReturnsChasing) {
    Pool();
    CInstance* puffer = Fish("obj_porchupuffer", 160, 150);
    world.Step(5);
    bi::instance_destroy({Id(puffer)});
    ASSERT_EQ(Count(obj::obj_enemy_tick), 1);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_tick)).sprite_index), 1167);
    world.Step(kRespawnAfter + 1);
    ASSERT_EQ(Count(obj::obj_porchupuffer), 1);
    CInstance* back = First(obj::obj_porchupuffer);
    EXPECT_EQ(Var(back, v::charge), 1);
    EXPECT_EQ(Real(At(back).ystart), 150);
    EXPECT_NEAR(X(back), 320 + 32, 1);
}

// The small fish: still for two steps, then 0.5 towards the player's side (right when level) and
// a bob about its creation height; a speed it was given stays. Walls do not stop it.
TEST_F(WaterChasers, TheSmallFishSwimsAtHalfAPixelAndBobs) {
    struct Case {
        double playerX, given, speed;
    } cases[] = {{60, 0, -0.5}, {160, 0, 0.5}, {300, 0, 0.5}, {60, 0.75, 0.75}};
    for (const Case& c : cases) {
        Pool();
        Player(c.playerX, kFloor);
        CInstance* fish = Fish("obj_blurp", 160, 150);
        At(fish).hspeed = c.given;
        world.Step(2);
        EXPECT_EQ(H(fish), c.speed) << c.playerX;
        double lo = 150, hi = 150;
        for (int s = 0; s < 160; ++s) {
            world.Step(1);
            lo = std::min(lo, Y(fish));
            hi = std::max(hi, Y(fish));
        }
        EXPECT_EQ(H(fish), c.speed);
        EXPECT_EQ(Var(fish, v::xscale), c.speed > 0 ? 1 : -1);
        EXPECT_GT(hi, 151.5);
        EXPECT_LT(lo, 148.5);
        EXPECT_LT(hi - 150, 4);
        EXPECT_LT(150 - lo, 4);
        ClearAll();
    }
}

// Killed, its corpse goes on with the frame it showed.
TEST_F(WaterChasers, TheSmallFishsCorpseKeepsAnimating) {
    CInstance* fish = Fish("obj_blurp", 160, 150);
    world.Step(3);
    At(fish).image_index = 1;
    Perform(fish, kOther, kKilled);
    ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
    CInstance* corpse = First(obj::obj_enemy_dead);
    EXPECT_EQ(Real(At(corpse).sprite_index), 222);
    EXPECT_EQ(Real(At(corpse).image_speed), 0.125);
    EXPECT_EQ(Real(At(corpse).image_index), 1);
}

// The generator: one small fish every 240 steps, the first 240 after it is made, 32 beyond the
// view's right edge, at a room height between 32 and the view height less 32 wherever the view is.
TEST_F(WaterChasers, TheGeneratorReleasesOneEvery240StepsBeyondTheRightEdge) {
    bi::random_set_seed(49);
    View(100, 400);
    G[v::gx] = 100;
    G[v::gy] = 400;
    world.Create(0, 0, "obj_blurpgenerator");
    world.Step(239);
    EXPECT_EQ(Count(obj::obj_blurp), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_blurp), 1);
    world.Step(240 * 5);
    const std::vector<CInstance*> fish = All(obj::obj_blurp);
    ASSERT_EQ(fish.size(), 6u);
    std::set<double> heights;
    for (CInstance* f : fish) {
        EXPECT_GE(Real(At(f).ystart), 32);
        EXPECT_LE(Real(At(f).ystart), 240 - 32);
        EXPECT_EQ(Real(At(f).xstart), 100 + 320 + 32);
        heights.insert(Real(At(f).ystart));
    }
    EXPECT_GT(heights.size(), 1u);
}

// Each loop of the sleeping animation sends up a sleep mark along its path; a swimming loop none.
TEST_F(WaterChasers, OnlyASleepingLoopSendsUpASleepMark) {
    for (double sprite : {1233.0, 1231.0}) {
        CInstance* fish = Fish("obj_ripvanfish", 160, 150);
        At(fish).sprite_index = sprite;
        Perform(fish, kOther, kAnimationEnd);
        const std::vector<CInstance*> marks = All(obj::obj_smoke);
        ASSERT_EQ(marks.size(), sprite == 1233 ? 1u : 0u) << sprite;
        if (!marks.empty()) {
            EXPECT_EQ(Real(At(marks[0]).sprite_index), 1319);
            EXPECT_FLOAT_EQ(Real(At(marks[0]).image_speed), 0.05);
            EXPECT_EQ(bi::variable_instance_get({At(marks[0]).id, "path_index"}).Real(), 3);
        }
        ClearAll();
        Clear({obj::obj_ripvanfish});
    }
}
