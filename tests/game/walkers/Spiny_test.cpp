// The spinies: walkers that a jump never stomps (a spin jump or the mount only bounces off); a
// stomp reaction or a knock leaves an empty ball shell; the kicked shell, a fireball and a slide
// kill them. The ceiling spiny drops onto a player passing close below and lands as a kicked
// shell; the egg hatches where it lands; the green and the hatched spinies go out of view.
// Their mask is 16 pixels square from the top middle (columns x-8..x+7, rows y..y+15).
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kBall = 1274, kSpinyCorpse = 1357, kEgg = 1358;
constexpr double kOnFloor = kFloor - 16;

class Spiny : public WalkerWorld {
protected:
    CInstance* Make(const char* object = "obj_spiny", double x = 100, double y = kOnFloor) {
        return world.Create(float(x), float(y), object);
    }
    static void ClearShells() { Clear({obj::obj_shell}); }
};
}  // namespace

// Coming down on it (bottom edge above its top + 5, its top at 184) does nothing on foot and
// bounces a spin jump or the mount off with a thump; any lower contact hurts; a slide kills it.
TEST_F(Spiny, AJumpNeverStompsIt) {
    struct Case {
        double playerBottom;
        int jumpstyle, mount;
        bool sliding;
        double bounces, hurts;
        bool alive;
    } cases[] = {
        {188, 0, 0, false, 0, 0, true}, {188, 1, 0, false, 1, 0, true}, {188, 0, 1, false, 1, 0, true},
        {189, 0, 0, false, 0, 1, true}, {189, 1, 0, false, 0, 1, true}, {195, 0, 0, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* s = Make();
        const Value id = At(s).id;
        CInstance* p = Player(100, c.playerBottom + 1);
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(p)[v::sliding] = c.sliding ? 1 : 0;
        G[v::mount] = c.mount;
        Run(s, kCollision, obj::obj_playerparent, p);
        const std::string where = std::to_string(c.playerBottom) + " " + std::to_string(c.jumpstyle) + " " +
                                  std::to_string(c.mount) + " " + std::to_string(c.sliding);
        EXPECT_EQ(Var(p, v::bounces), c.bounces) << where;
        EXPECT_EQ(Var(p, v::hurts), c.hurts) << where;
        EXPECT_EQ(Exists(id), c.alive) << where;
        EXPECT_EQ(Count(obj::obj_spinthump), c.bounces + (c.sliding ? 1 : 0)) << where;
        if (!c.alive) {
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1) << where;
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), kSpinyCorpse) << where;
        }
        EXPECT_EQ(Count(obj::obj_shell), 0) << where;
        ClearAll();
        G[v::mount] = 0;
    }
}

// User event 1: an empty, unflipped ball shell where it stood; the spiny goes.
TEST_F(Spiny, AStompReactionLeavesAnEmptyBallShell) {
    for (const char* object : {"obj_spiny", "obj_spiny_alt", "obj_spiny_ceiling", "obj_spiny_thrown"}) {
        CInstance* s = Make(object, 100.5, 150);
        const Value id = At(s).id;
        Perform(s, kOther, kStomped);
        EXPECT_FALSE(Exists(id)) << object;
        CInstance* shell = First(obj::obj_shell);
        ASSERT_NE(shell, nullptr) << object;
        EXPECT_EQ(Real(At(shell).x), 100.5) << object;
        EXPECT_EQ(Real(At(shell).y), 150) << object;
        EXPECT_EQ(Real(At(shell).sprite_index), kBall) << object;
        EXPECT_EQ(Var(shell, v::turtekinside), -1) << object;
        EXPECT_EQ(Var(shell, v::flip), 0) << object;
        ClearShells();
        ClearAll();
    }
}

// User event 7 at (100, 100), box 92..107, centre 99.5: an empty upturned ball shell at (99.5, 98)
// thrown up at -5 (-3 swimming) and half a pixel a step away from the hitter, right on a tie.
TEST_F(Spiny, AKnockThrowsUpAFlippedBallShell) {
    struct Case {
        const char* object;
        double hitterX;
        bool swimming;
        double hspeed, vspeed;
    } cases[] = {
        {"obj_spiny", 80, false, 0.5, -5},     {"obj_spiny", 80, true, 0.5, -3},      {"obj_spiny", 120, false, -0.5, -5},
        {"obj_spiny", 100, false, 0.5, -5},    {"obj_spiny", 101, false, -0.5, -5},   {"obj_spiny_alt", 120, true, -0.5, -3},
        {"obj_spiny_ceiling", 80, false, 0.5, -5},
    };
    for (const Case& c : cases) {
        CInstance* s = Make(c.object, 100, 100);
        At(s)[v::swimming] = c.swimming ? 1 : 0;
        CInstance* hitter = world.Create(float(c.hitterX), 116, "obj_enemy_test");  // its centre x - 0.5
        Run(s, kOther, kKnocked, hitter);
        CInstance* shell = First(obj::obj_shell);
        ASSERT_NE(shell, nullptr) << c.object << " " << c.hitterX;
        EXPECT_EQ(Real(At(shell).x), 99.5) << c.object;
        EXPECT_EQ(Real(At(shell).y), 98) << c.object;
        EXPECT_EQ(Real(At(shell).sprite_index), kBall) << c.object;
        EXPECT_EQ(Var(shell, v::flip), 1) << c.object;
        EXPECT_EQ(Var(shell, v::turtekinside), -1) << c.object;
        EXPECT_EQ(Real(At(shell).image_xscale), 1) << c.object;
        EXPECT_EQ(Real(At(shell).hspeed), c.hspeed) << c.object << " " << c.hitterX;
        EXPECT_EQ(Real(At(shell).vspeed), c.vspeed) << c.object << " " << c.swimming;
        EXPECT_EQ(Count(obj::obj_spiny) + Count(obj::obj_spiny_alt), 0) << c.object;
        ClearShells();
        ClearAll();
    }
}

// The kicked shell and a fireball kill any spiny in view, leaving its corpse; the green one's is
// its own sprite.
TEST_F(Spiny, AKickedShellOrAFireballKillsIt) {
    View();
    struct Case {
        const char* object;
        const char* by;
        int32_t collision;
        double corpse;
    } cases[] = {{"obj_spiny", "obj_shell_kicked", obj::obj_shell_kicked, kSpinyCorpse},
                 {"obj_spiny", "obj_fireball", obj::obj_fireball, kSpinyCorpse},
                 {"obj_spiny_alt", "obj_fireball", obj::obj_fireball, kSpinyCorpse},
                 {"obj_spiny_green", "obj_fireball", obj::obj_fireball, 19502},
                 {"obj_spiny_ceiling", "obj_shell_kicked", obj::obj_shell_kicked, kSpinyCorpse}};
    for (const Case& c : cases) {
        CInstance* s = Make(c.object, 100, 100);
        const Value id = At(s).id;
        CInstance* by = world.Create(80, 100, c.by);
        At(by).hspeed = 3;
        Run(s, kCollision, c.collision, by);
        EXPECT_FALSE(Exists(id)) << c.object << " " << c.by;
        CInstance* corpse = First(obj::obj_enemy_dead);
        ASSERT_NE(corpse, nullptr) << c.object << " " << c.by;
        EXPECT_EQ(Real(At(corpse).sprite_index), c.corpse) << c.object;
        EXPECT_EQ(Count(obj::obj_shell), 0) << c.object;
        Clear({obj::obj_fireball});
        ClearAll();
    }
}

// Hanging at (100, 120) under a ceiling it lets go only for a first player strictly below it and
// strictly within 32 to either side.
TEST_F(Spiny, TheCeilingSpinyDropsForAPlayerCloseBelow) {
    struct Case {
        double playerX, playerY;
        bool drops;
    } cases[] = {{131, 200, true}, {132, 200, false}, {69, 200, true}, {68, 200, false},
                 {100, 121, true}, {100, 120, false}, {100, 60, false}};
    for (const Case& c : cases) {
        Block("obj_solid", 0, 88, 320, 32);  // the ceiling, its underside at row 119
        CInstance* s = Make("obj_spiny_ceiling", 100, 120);
        At(s).hspeed = 0.5;
        Player(c.playerX, c.playerY);
        Perform(s, kStep, 0);
        EXPECT_EQ(Var(s, v::ready), c.drops ? 1 : 0) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Real(At(s).sprite_index), c.drops ? kBall : 19501) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Real(At(s).hspeed), c.drops ? 0 : 0.5) << c.playerX << "," << c.playerY;
        ClearAll();
    }
}

// Dropped, it falls and lands as an empty upturned kicked shell sliding at 2.7 toward the first
// player: right when level with it, left with none.
TEST_F(Spiny, TheDroppedCeilingSpinyLandsAsAKickedShell) {
    struct Case {
        bool player;
        double playerX, hspeed;
    } cases[] = {{true, 180, 2.7}, {true, 100, 2.7}, {true, 40, -2.7}, {false, 0, -2.7}};
    for (const Case& c : cases) {
        Floor();
        CInstance* s = Make("obj_spiny_ceiling", 100, 150);
        const Value id = At(s).id;
        At(s)[v::ready] = 1;  // dropped, long after its start
        At(s).alarm[10] = -1;
        At(s).sprite_index = kBall;
        CInstance* p = c.player ? Player(c.playerX, 100) : nullptr;
        int steps = 0;
        while (Exists(id) && steps < 200) {
            if (p) At(p).x = c.playerX;  // hold the player where the case puts him
            world.Step(1);
            ++steps;
        }
        ASSERT_FALSE(Exists(id)) << c.playerX;
        CInstance* shell = First(obj::obj_shell_kicked);
        ASSERT_NE(shell, nullptr) << c.playerX;
        EXPECT_EQ(Real(At(shell).sprite_index), kBall);
        EXPECT_EQ(Var(shell, v::turtekinside), -1);
        EXPECT_EQ(Var(shell, v::flip), 1);
        EXPECT_NEAR(Real(At(shell).hspeed), c.hspeed, 1e-5) << c.player << " " << c.playerX;
        EXPECT_NEAR(Var(shell, v::prevhspeed), c.hspeed, 1e-5) << c.playerX;
        EXPECT_GE(Real(At(shell).y), 170) << c.playerX;  // it fell to the floor
        Clear({obj::obj_shell_kicked});
        ClearAll();
    }
}

// In open air nothing holds it up but nothing pulls it down either: it turns back every step.
TEST_F(Spiny, TheCeilingSpinyInOpenAirTurnsEveryStep) {
    CInstance* s = Make("obj_spiny_ceiling", 100, 100);
    At(s).hspeed = 0.5;
    At(s).alarm[10] = -1;
    for (const double expected : {-0.5, 0.5, -0.5}) {
        Perform(s, kStep, 0);
        EXPECT_EQ(Real(At(s).hspeed), expected);
    }
    EXPECT_EQ(Real(At(s).y), 100);
    EXPECT_EQ(Real(At(s).vspeed), 0);
}

// The egg: pulled by 0.3 while rising faster than 2.2, else by 0.15, spinning 10 a step.
TEST_F(Spiny, TheEggRisesSteeplyAndFallsSlowly) {
    struct Case {
        double vspeed, gravity;
    } cases[] = {{-3, 0.3}, {-2.3, 0.3}, {-2.2, 0.15}, {-1, 0.15}, {1, 0.15}};
    for (const Case& c : cases) {
        CInstance* egg = Make("obj_spiny_thrown", 100, 60);
        At(egg).vspeed = c.vspeed;
        At(egg).gravity = 0.2;  // in the air
        Perform(egg, kStep, 0);
        EXPECT_NEAR(Real(At(egg).gravity), c.gravity, 1e-5) << c.vspeed;
        EXPECT_EQ(Real(At(egg).sprite_index), kEgg) << c.vspeed;
        EXPECT_EQ(Real(At(egg).image_angle), 10) << c.vspeed;
        ClearAll();
    }
}

// It hatches into the out-of-view spiny once its box moved down to its bottom edge meets the
// ground, rising or not; clear of the ground it flies on. The egg's box is rows y-8..y+7, so the
// test's box is 7 lower: it meets the floor (row 200) from y 186, while the egg is 7 clear of it.
TEST_F(Spiny, TheEggHatchesWhereItsLoweredBoxMeetsTheGround) {
    struct Case {
        double y, vspeed;
        bool hatches;
    } cases[] = {{186, 1, true}, {185, 1, false}, {186, -2, true}, {150, 1, false}};
    for (const Case& c : cases) {
        Floor();
        CInstance* egg = Make("obj_spiny_thrown", 100, c.y);
        const Value id = At(egg).id;
        At(egg).sprite_index = kEgg;
        At(egg).vspeed = c.vspeed;
        At(egg).gravity = 0.15;
        Perform(egg, kStep, 0);
        EXPECT_EQ(!Exists(id), c.hatches) << c.y << " " << c.vspeed;
        EXPECT_EQ(Count(obj::obj_spiny_alt), c.hatches ? 1 : 0) << c.y;
        if (c.hatches) EXPECT_EQ(Real(At(First(obj::obj_spiny_alt)).x), 100);
        ClearAll();
    }
}

// Thrown at 1.5, the green spiny walks on at 1 once it lands; at 0.5 it keeps 0.5.
TEST_F(Spiny, TheGreenSpinyWalksAtNoMoreThanOne) {
    View();
    struct Case {
        double thrown, walking;
    } cases[] = {{1.5, 1}, {-1.5, -1}, {0.5, 0.5}};
    for (const Case& c : cases) {
        Floor();
        CInstance* s = Make("obj_spiny_green", 100, 150);
        At(s).hspeed = c.thrown;
        world.Step(1);
        EXPECT_NE(Real(At(s).gravity), 0) << c.thrown;  // in the air it keeps its throw
        EXPECT_EQ(Real(At(s).hspeed), c.thrown) << c.thrown;
        for (int k = 0; k < 100 && Real(At(s).gravity) != 0; ++k) world.Step(1);
        world.Step(1);
        EXPECT_EQ(Real(At(s).hspeed), c.walking) << c.thrown;
        ClearAll();
    }
}

// The hatched and the green spinies go once more than 16 pixels beyond an edge of the view (320 x
// 240 at its corner); the plain and the ceiling ones never do.
TEST_F(Spiny, SomeGoOutsideTheView) {
    struct Case {
        const char* object;
        double x, y;
        bool goes;
    } cases[] = {
        {"obj_spiny_alt", -17, 100, true},   {"obj_spiny_alt", -16, 100, false}, {"obj_spiny_alt", 337, 100, true},
        {"obj_spiny_alt", 336, 100, false},  {"obj_spiny_alt", 100, -17, true},  {"obj_spiny_alt", 100, 257, true},
        {"obj_spiny_green", 337, 100, true}, {"obj_spiny_green", 100, 256, false}, {"obj_spiny", -40, 100, false},
        {"obj_spiny_ceiling", -40, 100, false},
    };
    View();
    for (const Case& c : cases) {
        CInstance* s = Make(c.object, c.x, c.y);
        const Value id = At(s).id;
        At(s).gravity = 0;
        Perform(s, kStep, 0);
        EXPECT_EQ(!Exists(id), c.goes) << c.object << " " << c.x << "," << c.y;
        ClearAll();
    }
}

// Drawn a pixel low at its rounded place, mirrored by its facing; the ceiling one upside down 16
// lower, the egg turned by its angle.
TEST_F(Spiny, Drawing) {
    struct Case {
        const char* object;
        double yOffset, yscale;
        bool angled;
    } cases[] = {{"obj_spiny", 1, 1, false}, {"obj_spiny_alt", 1, 1, false}, {"obj_spiny_green", 1, 1, false},
                 {"obj_spiny_ceiling", 16, -1, false}, {"obj_spiny_thrown", 1, 1, true}};
    for (const Case& c : cases) {
        CInstance* s = Make(c.object, 100.4, 100.6);
        At(s)[v::xscale] = -1;
        At(s).image_angle = 30;
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
        Perform(s, kDraw, 0);
        ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u) << c.object;
        const std::vector<Value> d = calls.Of("draw_sprite_ext")[0];
        EXPECT_EQ(Real(d[2]), 100) << c.object;
        EXPECT_EQ(Real(d[3]), 101 + c.yOffset) << c.object;
        EXPECT_EQ(Real(d[4]), -1) << c.object;
        EXPECT_EQ(Real(d[5]), c.yscale) << c.object;
        EXPECT_EQ(Real(d[6]), c.angled ? 30 : 0) << c.object;
        ClearAll();
    }
}
