// The jumping walker waits for a player strictly within 32 pixels of its sides, winds up, leaps at
// -6 and 1.05 toward him (right on a tie, left with none), lands with a thud and rests 60 steps.
// Stomped or killed it throws four shards; a spin kill none. The troll walker walks and is left
// alone by every touch; only a full-strength shot ends it.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr int kAnimationEndEvent = 7;
constexpr double kJumperCorpse = 1396;

class SuperWalker : public WalkerWorld {
protected:
    // Standing on the floor at (100, 184): box 92..107 by 184..199.
    CInstance* Jumper() {
        Floor();
        return Walker(100, kFloor - 16, "obj_supermushlet");
    }
    // The shards made: (x, y, direction, speed) each, in creation order.
    static std::vector<std::vector<double>> Shards() {
        std::vector<std::vector<double>> out;
        for (CInstance* s : All(obj::obj_shard))
            out.push_back({Real(At(s).x), Real(At(s).y), Real(At(s).direction), Real(At(s).speed)});
        return out;
    }
    static std::vector<std::vector<double>> ShardsFrom(double x, double y) {
        std::vector<std::vector<double>> out;
        for (const double d : {45.0, 60.0, 120.0, 135.0}) out.push_back({x, y, d, 6});
        return out;
    }
};
}  // namespace

TEST_F(SuperWalker, APlayerStrictlyWithin32OfItsSidesStartsTheWindUp) {
    struct Case {
        double playerX;
        bool winds;
    } cases[] = {{60, false}, {61, true}, {100, true}, {138, true}, {139, false}};
    for (const Case& c : cases) {
        CInstance* j = Jumper();
        Player(c.playerX, 40);
        Perform(j, kStep, 0);
        EXPECT_EQ(Var(j, v::jumping), c.winds ? 1 : 0) << c.playerX;
        EXPECT_EQ(Real(At(j).image_speed), c.winds ? 0.125f : 0) << c.playerX;
        ClearAll();
    }
}

TEST_F(SuperWalker, TheLeapGoesTowardThePlayer) {
    struct Case {
        bool player;
        double playerX, hspeed;
    } cases[] = {{true, 120, 1.05}, {true, 100, 1.05}, {true, 80, -1.05}, {false, 0, -1.05}};
    for (const Case& c : cases) {
        CInstance* j = Jumper();
        if (c.player) Player(c.playerX, 40);
        At(j).image_index = 3;
        Perform(j, kOther, kAnimationEndEvent);
        EXPECT_EQ(Real(At(j).vspeed), -6) << c.playerX;
        EXPECT_EQ(Real(At(j).y), kFloor - 17) << c.playerX;
        EXPECT_NEAR(Real(At(j).hspeed), c.hspeed, 1e-6) << c.player << " " << c.playerX;
        EXPECT_EQ(Real(At(j).image_speed), 0) << c.playerX;
        EXPECT_EQ(Real(At(j).image_index), 0) << c.playerX;
        ClearAll();
    }
}

// In play: wind-up, leap, landing (sound 127, still), 60 steps of rest with the player beside it,
// then a new wind-up.
TEST_F(SuperWalker, ItLandsAndRestsSixtyStepsBeforeTheNextLeap) {
    CInstance* j = Jumper();
    CInstance* p = Player(120, kFloor);
    int steps = 0;
    while (Var(j, v::jumping) != 3 && steps < 200) {
        world.Step(1);
        ++steps;
    }
    ASSERT_LT(steps, 200);
    EXPECT_GT(Real(At(j).x), 100);  // it leapt toward the player
    EXPECT_EQ(Real(At(j).hspeed), 0);
    EXPECT_EQ(Real(At(j).alarm[0]), 60);
    EXPECT_TRUE(Playing(127));
    At(p).x = At(j).x;  // the player beside it all through the rest
    world.Step(59);
    EXPECT_EQ(Var(j, v::jumping), 3);
    EXPECT_EQ(Real(At(j).image_speed), 0);
    world.Step(2);
    EXPECT_EQ(Var(j, v::jumping), 1);
}

TEST_F(SuperWalker, StompedOrKilledItThrowsFourShards) {
    {
        CInstance* j = Jumper();
        const double x = Real(At(j).x), y = Real(At(j).y);
        Perform(j, kOther, kStomped);
        EXPECT_EQ(Shards(), ShardsFrom(x, y + 8));
        ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
        EXPECT_EQ(Real(At(First(obj::obj_enemy_stomped)).sprite_index), kJumperCorpse);
        Clear({obj::obj_shard, obj::obj_enemy_stomped});
        ClearAll();
    }
    {
        CInstance* j = Jumper();
        const double x = Real(At(j).x), y = Real(At(j).y);
        CInstance* hitter = world.Create(80, 200, "obj_enemy_test");
        At(hitter).hspeed = 2;
        Run(j, kOther, kKilled, hitter);
        EXPECT_EQ(Shards(), ShardsFrom(x, y + 8));
        ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
        EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).hspeed), 0);
        EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), kJumperCorpse);
        Clear({obj::obj_shard});
        ClearAll();
    }
    {
        CInstance* j = Jumper();
        const Value id = At(j).id;
        CInstance* p = Player(100, kFloor - 14);
        At(p)[v::jumpstyle] = 1;
        Run(j, kCollision, obj::obj_playerparent, p);
        EXPECT_FALSE(Exists(id));
        EXPECT_TRUE(Shards().empty());  // the spin kill throws none
        ClearAll();
    }
}

TEST_F(SuperWalker, OverAFlipBrickItShowsItsOtherSprite) {
    for (const bool brick : {false, true}) {
        if (brick) Block("obj_brick_flip", 96, 200, 16, 16);
        else Floor();
        CInstance* j = Walker(100, kFloor - 16, "obj_supermushlet");
        EXPECT_EQ(Real(At(j).sprite_index), brick ? 1397 : 19503) << brick;
        ClearAll();
    }
}

// Touched from the side, landed on or spin-jumped on, it and the player are left as they were.
TEST_F(SuperWalker, NoTouchHarmsTheTrollWalkerOrThePlayer) {
    struct Case {
        double playerX, playerY;
        int jumpstyle;
    } cases[] = {{92, kFloor, 0}, {100, kFloor - 14, 0}, {100, kFloor - 14, 1}, {100, kFloor, 0}};
    for (const Case& c : cases) {
        Floor();
        CInstance* t = Walker(100, kFloor - 16, "obj_trolloomba");
        const Value id = At(t).id;
        CInstance* p = Player(c.playerX, c.playerY);
        At(p)[v::jumpstyle] = c.jumpstyle;
        Run(t, kCollision, obj::obj_playerparent, p);
        EXPECT_TRUE(Exists(id)) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Var(p, v::hurts), 0) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Var(p, v::bounces), 0) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Var(t, v::stomp), -1);
        ClearAll();
    }
}

TEST_F(SuperWalker, OnlyAFullStrengthShotEndsTheTrollWalker) {
    View();
    for (const double strength : {0.0, 1.0}) {
        Floor();
        CInstance* t = Walker(100, kFloor - 16, "obj_trolloomba");
        const Value id = At(t).id;
        CInstance* ball = world.Create(100, 190, "obj_fireball");
        At(ball)[v::strength] = strength;
        Run(t, kCollision, obj::obj_fireball, ball);
        EXPECT_EQ(Exists(id), strength != 1) << strength;
        Clear({obj::obj_fireball});
        ClearAll();
    }
}

// Facing left until its start, then walking toward the player, off the floor's end.
TEST_F(SuperWalker, TheTrollWalkerWalksOffLedges) {
    Block("obj_solid", 0, kFloor, 100, 32);
    Player(300, 40);
    CInstance* t = Walker(80, kFloor - 16, "obj_trolloomba");
    world.Step(1);
    EXPECT_EQ(Var(t, v::xscale), -1);
    world.Step(60);
    EXPECT_EQ(Var(t, v::xscale), 1);
    EXPECT_GT(Real(At(t).x), 100);
    EXPECT_GT(Real(At(t).y), kFloor - 16);
}
