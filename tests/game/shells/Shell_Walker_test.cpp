// The shell walker: its turning animation and the airborne rule of those that declare anim, the two
// corpses a kill throws by what killed it, the stomp that leaves an empty shell and a sliding
// shell-less walker, and the knock that leaves an upturned shell with the walker inside.
#include "ShellWorld.h"

using namespace shells_test;

namespace {
class ShellWalker : public ShellWorld {};
}  // namespace

// In its step on the floor an enemy ahead turns it; the turn sprite plays once from frame 0 at 0.3
// and runs on through a second turn. Only a walker with anim shows the in-air sprite and gets the
// walking one back on the ground.
TEST_F(ShellWalker, TurnsAndTheAirborneRule) {
    struct Case {
        bool floor, enemyAhead, anim;
        double sprite, index, speed;
        double afterSprite, afterIndex, afterSpeed;
    } cases[] = {
        {true, true, false, kTurtekWalk, 1, 1, kTurtekTurn, 0, 0.3},
        {true, true, false, kTurtekTurn, 1, 0.3, kTurtekTurn, 1, 0.3},
        {true, false, false, kTurtekInAir, 1, 0.5, kTurtekInAir, 1, 0.5},
        {false, false, false, kTurtekWalk, 1, 1, kTurtekWalk, 1, 1},
        {false, false, true, kTurtekWalk, 1, 1, kTurtekInAir, 1, 1},
        {true, false, true, kTurtekInAir, 1, 0.5, kTurtekWalk, 1, 1},
        {true, true, true, kTurtekWalk, 1, 1, kTurtekTurn, 0, 0.3},
    };
    for (const Case& c : cases) {
        if (c.floor) Floor();
        CInstance* t = Walker(100, kShellTop, "obj_turtek");
        if (c.enemyAhead) world.Create(110, kShellTop + 16, "obj_enemy_test");
        if (c.anim) At(t)[v::anim] = 0;
        At(t).hspeed = 0.5;
        At(t).sprite_index = c.sprite;
        At(t).image_index = c.index;
        At(t).image_speed = c.speed;
        Perform(t, kStep, 0);
        const std::string what = std::to_string(&c - cases);
        EXPECT_EQ(Real(At(t).sprite_index), c.afterSprite) << what;
        EXPECT_NEAR(Real(At(t).image_index), c.afterIndex, 1e-6) << what;
        EXPECT_NEAR(Real(At(t).image_speed), c.afterSpeed, 1e-6) << what;
        ClearShells();
    }
}

// Placed in play: two steps in it walks toward the player at 0.5 without a turn; at a wall it
// turns once and walks back with the walking sprite.
TEST_F(ShellWalker, InPlayItStartsWithoutATurnAndTurnsAtAWall) {
    Floor();
    Block("obj_solid", 140, kFloor - 32, 16, 32);
    Player(300, kFloor);
    CInstance* t = Walker(100, kShellTop, "obj_turtek");
    EXPECT_EQ(Real(At(t).sprite_index), kTurtekWalk);
    int turns = 0;
    double last = kTurtekWalk;
    for (int frame = 0; frame < 200; ++frame) {
        world.Step(1);
        if (frame == 5) {
            EXPECT_EQ(Real(At(t).hspeed), 0.5);
            EXPECT_EQ(turns, 0);
        }
        const double sprite = Real(At(t).sprite_index);
        if (sprite == kTurtekTurn && last != kTurtekTurn) ++turns;
        last = sprite;
    }
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(last, kTurtekWalk);
    EXPECT_EQ(Real(At(t).hspeed), -0.5);
}

// The killer table: what killed it and where it stood throw the shell's and the body's corpses.
TEST_F(ShellWalker, AKillThrowsTwoCorpsesByTheKiller) {
    constexpr double kNot = 99;  // no speed written: it stays 0
    struct Case {
        const char* killer;
        double killerX, killerHspeed;
        bool sliding, water;
        double h1, h2, vspeed;
    } cases[] = {
        {"obj_spinner", 80, 0, false, false, 0.5, 1, -5},
        {"obj_spinner", 120, 0, false, true, -0.5, -1, -3},
        {"obj_blockparent", 92, 0, false, false, kNot, kNot, -5},  // its box 92..107
        {"obj_enemy_test", 80, 0, false, false, 1, 2, -3},
        {"obj_enemy_test", 130, 0, false, true, -1, -2, -1.5},
        {"obj_enemy_test", 100, 0, false, false, kNot, kNot, -3},
        {"obj_enemy_test", 130, 2, false, false, 1, 2, -3},
        {"obj_enemy_test", 80, -2, false, false, -1, -2, -3},
        {"obj_player_test", 80, 3.5, true, false, 3.5, 3.5, -3},
        {"obj_player_test", 80, 3.5, false, true, kNot, kNot, -1.5},
    };
    for (const Case& c : cases) {
        CInstance* t = Walker(100, 100, "obj_turtek");
        At(t)[v::xscale] = -1;
        At(t).image_index = 1;
        if (c.water) At(t)[v::swimming] = 1;
        CInstance* killer = world.Create(float(c.killerX), 100, c.killer);
        At(killer).hspeed = c.killerHspeed;
        if (c.sliding) At(killer)[v::sliding] = 1;
        Run(t, kOther, kKilled, killer);
        const std::string what = std::to_string(&c - cases);
        EXPECT_FALSE(Exists(Id(t))) << what;
        const std::vector<CInstance*> corpses = All(obj::obj_enemy_dead);
        ASSERT_EQ(corpses.size(), 2u) << what;
        const double sprites[] = {628, 166}, hspeeds[] = {c.h1, c.h2};
        for (int k = 0; k < 2; ++k) {
            txl::Instance corpse = At(corpses[k]);
            EXPECT_EQ(Real(corpse.sprite_index), sprites[k]) << what;
            EXPECT_EQ(Real(corpse.image_index), 1) << what;
            EXPECT_EQ(Real(corpse.image_xscale), -1) << what;
            EXPECT_EQ(Real(corpse.hspeed), hspeeds[k] == kNot ? 0 : hspeeds[k]) << what;
            EXPECT_EQ(Real(corpse.vspeed), c.vspeed) << what;
            EXPECT_EQ(Real(corpse.x), 99.5) << what;  // (92 + 107) rounded, halved
        }
        ClearShells();
    }
}

// Stomped: an empty shell where it stood, older than the shell-less walker that slides off the
// way the player faces; the colours colour the shell.
TEST_F(ShellWalker, AStompLeavesAnEmptyShellAndASlidingWalker) {
    struct Case {
        const char* object;
        double playerXscale;
        double shellSprite;
        int32_t shellless;
        double slideSprite, hspeed;
    } cases[] = {
        {"obj_turtek", 1, kPlainShell, obj::obj_beachturtek, 177, 3},
        {"obj_turtek", -1, kPlainShell, obj::obj_beachturtek, 177, -3},
        {"obj_turtek", 0, kPlainShell, obj::obj_beachturtek, 177, 0},
        {"obj_turtek_blue", 1, 1267, obj::obj_beachturtek_blue, 161, 3},
        {"obj_turtek_cyan", -1, 1271, obj::obj_beachturtek_cyan, 165, -3},
        {"obj_turtek_red", 1, 1273, obj::obj_beachturtek_red, 170, 3},
        {"obj_turtek_yellow", -1, 1275, obj::obj_beachturtek_yellow, 176, -3},
    };
    for (const Case& c : cases) {
        CInstance* player = Player(100, 80, c.playerXscale);
        CInstance* t = Walker(100, 100, c.object);
        At(t).hspeed = 1;  // its own heading does not matter
        Run(t, kOther, kStomped, player);
        const std::string what = std::string(c.object) + " " + std::to_string(c.playerXscale);
        EXPECT_FALSE(Exists(Id(t))) << what;
        CInstance* shell = First(obj::obj_shell);
        CInstance* walker = First(c.shellless);
        ASSERT_NE(shell, nullptr) << what;
        ASSERT_NE(walker, nullptr) << what;
        EXPECT_LT(shell->m_id, walker->m_id) << what;
        EXPECT_EQ(Real(At(shell).sprite_index), c.shellSprite) << what;
        EXPECT_EQ(Var(shell, v::turtekinside), 0) << what;
        EXPECT_EQ(Var(shell, v::flip), 0) << what;
        EXPECT_EQ(Real(At(shell).x), 100) << what;
        EXPECT_EQ(Real(At(walker).x), 100) << what;
        EXPECT_EQ(Real(At(walker).y), 100) << what;
        EXPECT_EQ(Real(At(walker).sprite_index), c.slideSprite) << what;
        EXPECT_EQ(Real(At(walker).hspeed), c.hspeed) << what;
        EXPECT_EQ(Var(walker, v::ready), 0) << what;
        ClearShells();
        Clear({c.shellless});
    }
}

// Knocked over: an upturned shell with the walker inside at the box's centre two pixels up, thrown
// up (less in water) and away from the hitter, to the right on a tie; held by the tongue it gets no
// speed.
TEST_F(ShellWalker, AKnockLeavesAnUpturnedShellWithTheWalkerInside) {
    struct Case {
        const char* object;
        double hitterX;
        bool water, tongue;
        double shellSprite, hspeed, vspeed;
    } cases[] = {
        {"obj_turtek", 80, false, false, kPlainShell, 0.5, -5},
        {"obj_turtek", 120, false, false, kPlainShell, -0.5, -5},
        {"obj_turtek", 100, true, false, kPlainShell, 0.5, -3},
        {"obj_turtek", 80, false, true, kPlainShell, 0, 0},
        {"obj_turtek_blue", 120, false, false, 1267, -0.5, -5},
        {"obj_turtek_cyan", 80, true, false, 1271, 0.5, -3},
        {"obj_turtek_red", 80, false, false, 1273, 0.5, -5},
        {"obj_turtek_yellow", 120, false, true, 1275, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* t = Walker(100, 100, c.object);
        At(t)[v::xscale] = -1;
        if (c.water) At(t)[v::swimming] = 1;
        if (c.tongue) Block("obj_tongue", 96, 104, 8, 8);
        CInstance* hitter = world.Create(float(c.hitterX), 100, "obj_actor_test");
        Run(t, kOther, kKnocked, hitter);
        const std::string what = std::string(c.object) + " " + std::to_string(&c - cases);
        EXPECT_FALSE(Exists(Id(t))) << what;
        CInstance* shell = First(obj::obj_shell);
        ASSERT_NE(shell, nullptr) << what;
        EXPECT_EQ(Real(At(shell).sprite_index), c.shellSprite) << what;
        EXPECT_EQ(Real(At(shell).x), 99.5) << what;
        EXPECT_EQ(Real(At(shell).y), 98) << what;
        EXPECT_EQ(Real(At(shell).image_xscale), 1) << what;
        EXPECT_EQ(Var(shell, v::flip), 1) << what;
        EXPECT_EQ(Var(shell, v::turtekinside), 1) << what;
        EXPECT_EQ(Real(At(shell).hspeed), c.hspeed) << what;
        EXPECT_EQ(Real(At(shell).vspeed), c.vspeed) << what;
        ClearShells();
    }
}

// The end of each walker's turn animation brings its walking sprite from frame 0; any other
// animation loops.
TEST_F(ShellWalker, TheTurnEndsInTheWalk) {
    struct Case {
        const char* object;
        double turn, walk, speed;
    } cases[] = {
        {"obj_turtek", 637, 642, 1},          {"obj_turtek_blue", 622, 623, 0.15}, {"obj_turtek_cyan", 626, 627, 0.15},
        {"obj_turtek_red", 635, 636, 1},      {"obj_turtek_yellow", 640, 641, 0.15},
    };
    for (const Case& c : cases) {
        for (const bool turning : {true, false}) {
            CInstance* t = Walker(100, 100, c.object);
            At(t).sprite_index = turning ? c.turn : kTurtekInAir;
            At(t).image_speed = 0.3;
            At(t).image_index = 2;
            Perform(t, kOther, kAnimationEnd);
            EXPECT_EQ(Real(At(t).sprite_index), turning ? c.walk : kTurtekInAir) << c.object;
            EXPECT_NEAR(Real(At(t).image_speed), turning ? c.speed : 0.3, 1e-6) << c.object;
            EXPECT_EQ(Real(At(t).image_index), turning ? 0 : 2) << c.object;
            ClearShells();
        }
    }
}
