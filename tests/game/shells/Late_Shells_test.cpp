// The big and classic shell walkers, the beetles, the brick-throwing beetle and the kicked shell's
// trail, on the shells' world with a floor at row 200.
#include "ShellWorld.h"

#include <set>

using namespace shells_test;

namespace {
constexpr double kBigShell = 1266, kBigRedShell = 1265, kBeetleShell = 1268;
constexpr double kBigTop = kFloor - 16;  // a big walker or shell, 32 square about its middle, on the floor
constexpr int kAlarm10 = 10, kLedgeTurn = 6;
constexpr double kNoone = -4;

class LateShells : public ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        G[v::graphiclevel] = 2;
    }
    void TearDown() override {
        ClearLate();
        ShellWorld::TearDown();
    }
    static void ClearLate() {
        ClearShells();
        Clear({obj::obj_shell_trail, obj::obj_brick_throw, obj::obj_brick_throw_th, obj::obj_busterpickup, obj::obj_shard,
               obj::obj_solid});
    }
    static int Count(int32_t object) { return int(All(object).size()); }
    static std::string Row(const void* row, const void* first, size_t size) {
        return "row " + std::to_string((static_cast<const char*>(row) - static_cast<const char*>(first)) / size);
    }
};
#define ROW(c, cases) Row(&(c), (cases), sizeof(c))

// A kicked shell places a frozen copy of its frame every 4 steps from its fourth at the graphics
// levels 2 and up, behind it, upside down at its foot when it is; each fades out over 12 steps
// and goes at 16. Below 2 the timer stops for good: raising the level later brings none back.
TEST_F(LateShells, TheTrailOverGraphicsLevelAndFlip) {
    struct Case {
        double level, flip;
        double laterLevel;  // the level from step 6 on
        int made;           // trail images over 24 steps
    } cases[] = {
        {2, 0, 2, 6}, {2, 1, 2, 6}, {4, 1, 4, 6}, {1, 0, 1, 0},
        {0, 1, 4, 0}, {1, 0, 2, 0}, {2, 0, 1, 1}, {3, 1, 0, 1},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        G[v::graphiclevel] = c.level;
        Floor();
        CInstance* shell = Walker(100, kShellTop, "obj_shell_kicked");
        txl::Instance s = At(shell);
        s.sprite_index = 305;  // four frames
        s.image_speed = 0;
        s.image_index = 2;
        s.depth = -3;
        s[v::flip] = c.flip;
        s.alarm[1] = 4;
        std::set<double> seen;
        std::vector<double> frames;
        int most = 0;
        for (int step = 1; step <= 24; ++step) {
            if (step == 6) G[v::graphiclevel] = c.laterLevel;
            s.image_index = step % 4;
            world.Step(1);
            for (CInstance* t : All(obj::obj_shell_trail)) {
                if (!seen.insert(Real(Id(t))).second) continue;
                txl::Instance trail = At(t);
                EXPECT_EQ(step % 4, 0) << what << " at step " << step;
                EXPECT_EQ(Real(trail.x), 100) << what;
                EXPECT_EQ(Real(trail.y), kShellTop + (c.flip != 0 ? 16 : 0)) << what;
                EXPECT_EQ(Real(trail.image_yscale), c.flip != 0 ? -1 : 1) << what;
                EXPECT_EQ(Real(trail.depth), -2) << what;
                EXPECT_EQ(Real(trail.sprite_index), 305) << what;
                EXPECT_EQ(Real(trail.image_speed), 0) << what;
                frames.push_back(Real(trail.image_index));
            }
            most = std::max(most, Count(obj::obj_shell_trail));
        }
        EXPECT_EQ(int(seen.size()), c.made) << what;
        for (double f : frames) EXPECT_EQ(f, 0) << what;  // the frame of the step it was placed in
        if (c.made == 6) EXPECT_EQ(most, 4) << what;
        ClearLate();
    }
}

// One image's life: opaque when placed, a twelfth fainter each step until it is clear, removed at
// its 16th step.
TEST_F(LateShells, ATrailImageFadesOutAndGoes) {
    CInstance* trail = world.Create(50, 50, "obj_shell_trail");
    At(trail).sprite_index = kPlainShell;
    const Value id = Id(trail);
    EXPECT_NEAR(Real(At(trail).image_alpha), 1, 1e-6);
    std::vector<double> alpha;
    for (int step = 1; step <= 16; ++step) {
        world.Step(1);
        if (step < 16) alpha.push_back(Real(At(trail).image_alpha));
        EXPECT_EQ(Exists(id), step < 16) << step;
    }
    for (size_t k = 0; k < alpha.size(); ++k) EXPECT_NEAR(alpha[k], std::max(0.0, 1 - double(k) / 12), 1e-6) << k;
}

// Stomped, a big walker leaves an empty big shell and its big shell-less self sliding at 3 the way
// the player faces; knocked over, an upturned big shell with it inside that always hops off.
TEST_F(LateShells, BigWalkersStompedAndKnocked) {
    struct Case {
        const char* object;
        int event;
        double playerXscale, hitterX;
        bool tongue, water;
        double shellSprite, inside, flip, shellH, shellV;
        int32_t shellless;
        double slideSprite, slideH;
    } cases[] = {
        {"obj_bigturtek", kStomped, 1, 0, false, false, kBigShell, 0, 0, 0, 0, obj::obj_bigbeachturtek, 191, 3},
        {"obj_bigturtek", kStomped, -1, 0, false, false, kBigShell, 0, 0, 0, 0, obj::obj_bigbeachturtek, 191, -3},
        {"obj_bigturtek_red", kStomped, -1, 0, false, false, kBigRedShell, 0, 0, 0, 0, obj::obj_bigbeachturtek_red, 188, -3},
        {"obj_bigturtek", kKnocked, 1, 60, false, false, kBigShell, 1, 1, 0.5, -5, -1, 0, 0},
        {"obj_bigturtek", kKnocked, 1, 140, true, false, kBigShell, 1, 1, -0.5, -5, -1, 0, 0},
        {"obj_bigturtek_red", kKnocked, 1, 100, true, true, kBigRedShell, 1, 1, 0.5, -3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        CInstance* player = Player(100, 40, c.playerXscale);
        CInstance* hitter = c.event == kKnocked ? world.Create(float(c.hitterX), 100, "obj_enemy_test") : player;
        CInstance* walker = Walker(100, 100, c.object);
        if (c.tongue) world.Create(100, 100, "obj_tongue");
        if (c.water) At(walker)[v::swimming] = 1;
        Run(walker, kOther, c.event, hitter);
        EXPECT_FALSE(Exists(Id(walker))) << what;
        ASSERT_EQ(Count(obj::obj_shell), 1) << what;
        txl::Instance shell = At(First(obj::obj_shell));
        EXPECT_EQ(Real(shell.sprite_index), c.shellSprite) << what;
        EXPECT_EQ(Real(shell[v::turtekinside]), c.inside) << what;
        EXPECT_EQ(Real(shell[v::flip]), c.flip) << what;
        EXPECT_EQ(Real(shell.hspeed), c.shellH) << what;
        EXPECT_EQ(Real(shell.vspeed), c.shellV) << what;
        const std::vector<CInstance*> slid = c.shellless < 0 ? std::vector<CInstance*>{} : All(c.shellless);
        EXPECT_EQ(slid.size(), c.shellless < 0 ? 0u : 1u) << what;
        if (!slid.empty()) {
            EXPECT_EQ(Real(At(slid[0]).sprite_index), c.slideSprite) << what;
            EXPECT_EQ(Real(At(slid[0]).hspeed), c.slideH) << what;
            EXPECT_EQ(Var(slid[0], v::ready), 0) << what;
        }
        EXPECT_EQ(Count(obj::obj_beachturtek), c.shellless < 0 ? 0 : 1) << what;
        ClearLate();
    }
}

// Walking into a wall (or, the red ones, to a ledge) the big walkers show their turn sprite once
// and walk on with their walking sprite; the classic ones never change sprite.
TEST_F(LateShells, TurnSpritesOncePerRun) {
    struct Case {
        const char* object;
        bool wall;  // else a ledge ahead
        double y;
        int turns;
        double turnSprite, walkSprite, hspeedAfter;
    } cases[] = {
        {"obj_bigturtek", true, kBigTop, 1, 199, 200, -0.5},
        {"obj_bigturtek_red", true, kBigTop, 1, 197, 198, -0.5},
        {"obj_bigturtek_red", false, kBigTop, 1, 197, 198, -0.5},
        {"obj_bigturtek", false, kBigTop, 0, 199, 200, 0.5},
        {"obj_classicturtek", true, kShellTop, 0, 0, 7751, -0.5},
        {"obj_classicturtek_red", false, kShellTop, 0, 0, 7752, -0.5},
        {"obj_classicturtek", false, kShellTop, 0, 0, 7751, 0.5},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        Block("obj_solid", -160, kFloor, 300, 32);  // the floor ends at column 139
        if (c.wall) Block("obj_solid", 124, kFloor - 48, 16, 48);
        Player(400, kFloor);
        CInstance* w = Walker(100, c.y, c.object);
        const double start = Real(At(w).sprite_index);
        int turns = 0;
        double last = start;
        bool other = false;
        for (int frame = 0; frame < 90; ++frame) {
            world.Step(1);
            const double sprite = Real(At(w).sprite_index);
            if (sprite == c.turnSprite && last != c.turnSprite) ++turns;
            if (sprite != start && sprite != c.turnSprite && sprite != c.walkSprite) other = true;
            last = sprite;
        }
        EXPECT_EQ(turns, c.turns) << what;
        EXPECT_FALSE(other) << what;
        if (c.turns == 0 && c.turnSprite == 0) {
            EXPECT_EQ(last, c.walkSprite) << what;
            EXPECT_NEAR(Real(At(w).image_speed), 0.15, 1e-6) << what;
        }
        if (c.turns == 1) {
            EXPECT_EQ(last, c.walkSprite) << what;
            EXPECT_NEAR(Real(At(w).image_speed), 0.15, 1e-6) << what;
        }
        if (c.hspeedAfter < 0) EXPECT_EQ(Real(At(w).hspeed), c.hspeedAfter) << what;
        ClearLate();
    }
}

// The look-ahead of a walking big shell-less walker: an empty big shell 10 to 16 pixels ahead
// makes it jump at 0.6 and -4, an occupied one turns it back; small, carried or farther shells
// change nothing. Standing clear of every shell ends a jump at 0.5 by its facing, in the jump's
// own step too; in the air the push holds.
TEST_F(LateShells, BigShelllessLookAhead) {
    struct Case {
        const char* walker;
        double shellX, sprite, inside, held, jumping, hspeed;
        bool air;
        double afterH, afterV, afterJumping;
    } cases[] = {
        {"obj_bigbeachturtek", 126, kBigShell, 0, 0, 0, 0.5, false, 0.5, -4, 0},       // shell box 110..141: 10 ahead
        {"obj_bigbeachturtek_red", 132, kBigRedShell, 0, 0, 0, 0.5, false, 0.5, -4, 0},  // 16 ahead
        {"obj_bigbeachturtek", 126, kBigShell, 0, 0, 0, 0.5, true, 0.6, -4, 1},
        {"obj_bigbeachturtek_red", 74, kBigShell, 0, 0, 0, -0.5, true, -0.6, -4, 1},  // behind it, facing left
        {"obj_bigbeachturtek", 133, kBigShell, 0, 0, 0, 0.5, false, 0.5, 0, 0},        // 17 ahead
        {"obj_bigbeachturtek", 126, kBigShell, 1, 0, 0, 0.5, false, -0.5, 0, 0},
        {"obj_bigbeachturtek", 126, kBigShell, -1, 0, 1, 0.5, false, -0.5, 0, 0},
        {"obj_bigbeachturtek", 126, kBigShell, 0, 1, 0, 0.5, false, 0.5, 0, 0},
        {"obj_bigbeachturtek", 118, kPlainShell, 0, 0, 0, 0.5, false, 0.5, 0, 0},     // small: ignored
        {"obj_bigbeachturtek", 200, kBigShell, 0, 0, 1, 0.6, false, 0.5, 0, 0},        // landed clear
        {"obj_bigbeachturtek", 200, kBigShell, 0, 0, 1, 0.5, false, 0.5, 0, 0},
        {"obj_bigbeachturtek", 200, kBigShell, 0, 0, 1, -0.6, false, -0.5, 0, 0},
        {"obj_bigbeachturtek", 200, kBigShell, 0, 0, 1, 0.6, true, 0.6, 0, 1},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        if (!c.air) Floor();
        CInstance* w = Walker(100, kBigTop, c.walker);
        At(w)[v::ready] = 2;
        At(w)[v::jumping] = c.jumping;
        At(w).hspeed = c.hspeed;
        At(w)[v::xscale] = c.hspeed > 0 ? 1 : -1;
        At(w).sprite_index = 190;
        CInstance* shell = world.Create(float(c.shellX), float(c.sprite == kPlainShell ? kShellTop : kBigTop), "obj_shell");
        At(shell).sprite_index = c.sprite;
        At(shell)[v::turtekinside] = c.inside;
        At(shell)[v::held] = c.held;
        Perform(w, kStep, 0);
        EXPECT_NEAR(Real(At(w).hspeed), c.afterH, 1e-6) << what;
        if (c.afterV != 0) EXPECT_EQ(Real(At(w).vspeed), c.afterV) << what;
        else EXPECT_GE(Real(At(w).vspeed), 0) << what;
        EXPECT_EQ(Var(w, v::jumping), c.afterJumping) << what;
        ClearLate();
    }
}

// Into a big shell only while jumping, standing and walking: either walker enters either big
// shell and becomes the big shell walker of its colour; a small shell, the air or a walker not
// walking leave both as they are. A carried shell is the parents' affair: both go, as when any
// carried enemy hits an enemy.
TEST_F(LateShells, BigShelllessEntersBigShells) {
    struct Case {
        const char* walker;
        double sprite, held, jumping, ready;
        bool air;
        int32_t becomes;
    } cases[] = {
        {"obj_bigbeachturtek", kBigShell, 0, 1, 2, false, obj::obj_bigturtek},
        {"obj_bigbeachturtek", kBigRedShell, 0, 1, 2, false, obj::obj_bigturtek_red},
        {"obj_bigbeachturtek_red", kBigShell, 0, 1, 2, false, obj::obj_bigturtek},
        {"obj_bigbeachturtek_red", kBigRedShell, 0, 1, 2, false, obj::obj_bigturtek_red},
        {"obj_bigbeachturtek", kPlainShell, 0, 1, 2, false, -1},
        {"obj_bigbeachturtek", kBigShell, 0, 0, 2, false, -1},
        {"obj_bigbeachturtek", kBigShell, 0, 1, 1, false, -1},
        {"obj_bigbeachturtek", kBigShell, 0, 1, 2, true, -1},
        {"obj_bigbeachturtek_red", kBigRedShell, 1, 1, 2, false, -1},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        CInstance* w = Walker(100, 100, c.walker);
        At(w)[v::jumping] = c.jumping;
        At(w)[v::ready] = c.ready;
        At(w).gravity = c.air ? 0.2 : 0;
        CInstance* shell = world.Create(110, 100, "obj_shell");
        At(shell).sprite_index = c.sprite;
        At(shell)[v::held] = c.held;
        Run(w, kCollision, obj::obj_shell, shell);
        const std::vector<CInstance*> made = c.becomes < 0 ? std::vector<CInstance*>{} : All(c.becomes);
        const bool gone = c.becomes >= 0 || c.held == 1;  // a carried shell hits it as any carried enemy
        EXPECT_EQ(Exists(Id(w)), !gone) << what;
        EXPECT_EQ(Exists(Id(shell)), !gone) << what;
        if (c.becomes >= 0) {
            ASSERT_EQ(made.size(), 1u) << what;
            EXPECT_EQ(Real(At(made[0]).x), 110) << what;
            EXPECT_EQ(Real(At(made[0]).y), 100) << what;
        }
        EXPECT_EQ(Count(obj::obj_bigturtek), c.becomes < 0 ? 0 : 1) << what;
        ClearLate();
    }
}

// In play: stomped, the big walker's shell-less self slides out at 3 the way the player faces, stops
// on the ground, hops up into its walking sprite, walks back to the empty shell, jumps at it and
// climbs in: one big walker again.
TEST_F(LateShells, ABigWalkerGetsBackIntoItsShell) {
    Floor();
    Player(-100, kFloor, 1);  // far off: its touch would kick a helpless walker away
    CInstance* walker = Walker(100, kBigTop, "obj_bigturtek");
    Run(walker, kOther, kStomped, walker);
    CInstance* out = First(obj::obj_bigbeachturtek);
    ASSERT_NE(out, nullptr);
    const Value id = Id(out);
    int stopped = -1, hopped = -1;
    for (int step = 1; step <= 600 && Count(obj::obj_bigturtek) == 0; ++step) {
        world.Step(1);
        if (!Exists(id)) break;
        if (stopped < 0 && Var(out, v::ready) == 1) stopped = step;
        if (hopped < 0 && Real(At(out).vspeed) < 0) hopped = step;
    }
    EXPECT_EQ(stopped, 60);
    EXPECT_EQ(hopped, 150);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(obj::obj_shell), 0);
    ASSERT_EQ(Count(obj::obj_bigturtek), 1);
}

// The classic walkers pull into one shell that holds them, stomped or knocked over, and come back
// out of it as themselves; killed they leave the shell walker's two corpses.
TEST_F(LateShells, ClassicWalkersKeepTheirShell) {
    struct Case {
        const char* object;
        int event;
        double shellSprite, flip, corpse;
        int32_t back;
    } cases[] = {
        {"obj_classicturtek", kStomped, 1270, 0, 0, obj::obj_classicturtek},
        {"obj_classicturtek_red", kStomped, 1269, 0, 0, obj::obj_classicturtek_red},
        {"obj_classicturtek", kKnocked, 1270, 1, 0, obj::obj_classicturtek},
        {"obj_classicturtek_red", kKnocked, 1269, 1, 0, obj::obj_classicturtek_red},
        {"obj_classicturtek", kKilled, 0, 0, 360, -1},
        {"obj_classicturtek_red", kKilled, 0, 0, 361, -1},
        {"obj_buzzybeetle", kStomped, kBeetleShell, 0, 0, -1},
        {"obj_buzzybeetle_ceiling", kKnocked, kBeetleShell, 1, 0, -1},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        CInstance* player = Player(60, 100);
        CInstance* w = Walker(100, 100, c.object);
        Run(w, kOther, c.event, player);
        EXPECT_FALSE(Exists(Id(w))) << what;
        if (c.event == kKilled) {
            std::vector<double> sprites;
            for (CInstance* body : All(obj::obj_enemy_dead)) sprites.push_back(Real(At(body).sprite_index));
            EXPECT_EQ(sprites, (std::vector<double>{c.corpse, 166})) << what;
            EXPECT_EQ(Count(obj::obj_shell), 0) << what;
        } else {
            EXPECT_EQ(Count(obj::obj_enemyparent), 0) << what;
            ASSERT_EQ(Count(obj::obj_shell), 1) << what;
            CInstance* shell = First(obj::obj_shell);
            EXPECT_EQ(Real(At(shell).sprite_index), c.shellSprite) << what;
            EXPECT_EQ(Var(shell, v::turtekinside), -1) << what;
            EXPECT_EQ(Var(shell, v::flip), c.flip) << what;
            if (c.event == kKnocked) EXPECT_EQ(Real(At(shell).vspeed), -5) << what;
            if (c.back >= 0) {
                Perform(shell, kAlarm, kOwnerOut);
                EXPECT_FALSE(Exists(Id(shell))) << what;
                EXPECT_EQ(Count(c.back), 1) << what;
                EXPECT_EQ(Count(obj::obj_enemyparent), 1) << what;
            }
        }
        ClearLate();
    }
}

// Beetles shrug off projectiles of any strength but 1; strength 1 kills them into one corpse.
TEST_F(LateShells, BeetlesAndProjectiles) {
    struct Case {
        const char* object;
        double strength;
        bool dies;
    } cases[] = {
        {"obj_buzzybeetle", 0, false}, {"obj_buzzybeetle", 2, false}, {"obj_buzzybeetle", 1, true},
        {"obj_buzzybeetle_ceiling", 0.5, false}, {"obj_buzzybeetle_ceiling", 1, true}, {"obj_busterbeetle", 3, false},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        CInstance* b = Walker(100, 100, c.object);
        CInstance* shot = world.Create(100, 100, "obj_shot_test");
        At(shot)[v::strength] = c.strength;
        Run(b, kCollision, obj::obj_projectileparent, shot);
        EXPECT_EQ(Exists(Id(b)), !c.dies) << what;
        EXPECT_EQ(Count(obj::obj_enemy_dead), c.dies ? 1 : 0) << what;
        if (c.dies) EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), 304) << what;
        EXPECT_EQ(Var(shot, v::hurts), c.dies ? 2 : 1) << what;  // its reaction, and once more for the kill
        Clear({obj::obj_projectileparent});
        ClearLate();
    }
}

// The ceiling beetle lets go of the ceiling only for a player less than 32 pixels to either side
// and strictly below it; with none it never drops.
TEST_F(LateShells, TheCeilingBeetleDrops) {
    struct Case {
        bool player;
        double dx, dy;
        bool drops;
    } cases[] = {
        {true, 0, 40, true},  {true, 31, 1, true},   {true, -31, 100, true}, {true, 32, 40, false},
        {true, -32, 40, false}, {true, 0, 0, false}, {true, 10, -5, false},  {false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        Block("obj_solid", 0, 60, 300, 40);  // a ceiling, its underside row 99
        CInstance* b = Walker(150, 100, "obj_buzzybeetle_ceiling");
        const double walking = Real(At(b).sprite_index);
        if (c.player) Player(150 + c.dx, 100 + c.dy);
        Perform(b, kStep, 0);
        EXPECT_EQ(Var(b, v::ready), c.drops ? 1 : 0) << what;
        EXPECT_EQ(Real(At(b).sprite_index), c.drops ? kBeetleShell : walking) << what;
        if (c.drops) {
            EXPECT_EQ(Real(At(b).image_speed), 0) << what;
            EXPECT_EQ(Real(At(b).hspeed), 0) << what;
        }
        ClearLate();
    }
}

// Clinging, it crawls to the ceiling's end and back, turning there and never falling.
TEST_F(LateShells, TheCeilingBeetleCrawlsToTheCeilingsEnds) {
    Block("obj_solid", 130, 60, 40, 40);  // a ceiling over columns 130..169
    Floor();
    CInstance* b = Walker(150, 100, "obj_buzzybeetle_ceiling");
    At(b).hspeed = 0.5;
    double least = 1e9, most = -1e9;
    for (int step = 0; step < 130; ++step) {
        world.Step(1);
        least = std::min(least, Real(At(b).x));
        most = std::max(most, Real(At(b).x));
        ASSERT_EQ(Real(At(b).y), 100) << step;
    }
    EXPECT_EQ(Var(b, v::ready), 0);
    EXPECT_NEAR(most, 170 - 8 + 0.5, 0.51);  // its right edge one past the ceiling's last column
    EXPECT_NEAR(least, 130 + 8 - 1 - 0.5, 0.51);
}

// Dropped before its walk starts, it lands as one upside-down kicked beetle shell at 2.7 toward
// the player (level with it: right; none: left), and nothing else.
TEST_F(LateShells, TheCeilingBeetleLandsAsAKickedShell) {
    struct Case {
        bool player;
        double playerX;
        double hspeed;
    } cases[] = {{true, 60, -2.7}, {true, 150, 2.7}, {true, 240, 2.7}, {false, 0, -2.7}};
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        Floor();
        CInstance* b = Walker(150, kShellTop - 24, "obj_buzzybeetle_ceiling");
        const Value id = Id(b);
        At(b)[v::ready] = 1;
        At(b).sprite_index = kBeetleShell;
        At(b).alarm[10] = -1;
        if (c.player) Player(c.playerX, kFloor);
        for (int step = 0; step < 60 && Exists(id); ++step) world.Step(1);
        EXPECT_FALSE(Exists(id)) << what;
        ASSERT_EQ(Count(obj::obj_shell_kicked), 1) << what;
        EXPECT_EQ(Count(obj::obj_shell), 0) << what;
        EXPECT_EQ(Count(obj::obj_buzzybeetle), 0) << what;
        txl::Instance shell = At(First(obj::obj_shell_kicked));
        EXPECT_EQ(Real(shell.sprite_index), kBeetleShell) << what;
        EXPECT_EQ(Real(shell[v::turtekinside]), -1) << what;
        EXPECT_EQ(Real(shell[v::flip]), 1) << what;
        EXPECT_NEAR(Real(shell[v::prevhspeed]), c.hspeed, 1e-6) << what;
        EXPECT_NEAR(Real(shell.hspeed), c.hspeed, 1e-6) << what;
        EXPECT_EQ(Real(shell.xstart), 150) << what;
        ClearLate();
    }
}

// The brick beetle looks for a brick block only in the 3 pixel strip on the side it faces, down
// to a pixel above its bottom; a find stops it and puts a brick 16 ahead and 2 below it.
TEST_F(LateShells, TheBrickBeetleFindsBricksAhead) {
    struct Case {
        double facing, blockX, blockY;
        bool found;
    } cases[] = {
        {1, 108, kShellTop, true},  {1, 110, kShellTop, true},   {1, 111, kShellTop, false}, {-1, 108, kShellTop, false},
        {-1, 76, kShellTop, true},  {-1, 74, kShellTop, true},   {-1, 73, kShellTop, false}, {1, 108, kShellTop + 14, true},
        {1, 108, kShellTop + 15, false}, {1, 108, kShellTop - 16, false},  // below and above the strip
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        Floor();
        CInstance* b = Walker(100, kShellTop, "obj_busterbeetle");  // box 92..107
        At(b)[v::xscale] = c.facing;
        Block("obj_brick_throw", c.blockX, c.blockY, 16, 16);
        Perform(b, kStep, 0);
        ASSERT_EQ(Count(obj::obj_busterpickup), c.found ? 1 : 0) << what;
        if (c.found) {
            txl::Instance brick = At(First(obj::obj_busterpickup));
            EXPECT_EQ(Real(b->m_id), Real(brick[v::parent])) << what;
            EXPECT_EQ(Real(brick.x), Real(At(b).x) + 16 * c.facing) << what;
            EXPECT_EQ(Real(brick.y), kShellTop + 2) << what;
            EXPECT_EQ(Real(brick.hspeed), -c.facing) << what;
            EXPECT_EQ(Real(At(b).hspeed), 0) << what;
            EXPECT_EQ(Real(At(b).sprite_index), 297) << what;
        } else {
            EXPECT_EQ(Var(b, v::mybrick), kNoone) << what;
        }
        ClearLate();
    }
}

// Found in its first step, the brick is lifted over 16 steps to its beetle's x and 14 above it,
// waits 5 and then until the player is less than 48 above; thrown at 2.7 and -3 toward the player
// (straight below: right), it lets the beetle walk on that way. With no player it is never thrown.
TEST_F(LateShells, TheBrickBeetleLiftsAndThrows) {
    struct Case {
        bool player;
        double playerX, playerY;
        double lowerTo;  // the player's y from step 30 on
        int thrownAt;    // 0: never
        double side;
    } cases[] = {
        {true, 40, kFloor, kFloor, 21, -1},
        {true, 200, kFloor, kFloor, 21, 1},
        {true, 101, kShellTop, kShellTop, 21, 1},
        {true, 200, kShellTop - 14 - 48, kShellTop - 14 - 47, 30, 1},  // exactly 48 above waits
        {false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        Floor();
        CInstance* b = Walker(101, kShellTop, "obj_busterbeetle");  // box 93..108
        At(b)[v::xscale] = 1;
        At(b).alarm[10] = -1;
        const Value block = Id(Block("obj_brick_throw", 109, kShellTop, 16, 16));
        CInstance* player = c.player ? Player(c.playerX, c.playerY) : nullptr;
        Value brickId;
        int thrownAt = 0;
        for (int step = 1; step <= 60 && thrownAt == 0; ++step) {
            if (player != nullptr) {
                At(player).y = step < 30 ? c.playerY : c.lowerTo;
                At(player).vspeed = 0;
                At(player).gravity = 0;
            }
            world.Step(1);
            if (step == 1) {
                ASSERT_EQ(Count(obj::obj_busterpickup), 1) << what;
                brickId = Id(First(obj::obj_busterpickup));
                EXPECT_EQ(Real(At(b).hspeed), 0) << what;
                EXPECT_EQ(Real(At(b).sprite_index), 297) << what;
            }
            if (step == 17) {
                EXPECT_FALSE(Exists(block)) << what;
                txl::Instance brick = At(First(obj::obj_busterpickup));
                EXPECT_EQ(Real(brick.x), 101) << what;
                EXPECT_EQ(Real(brick.y), kShellTop - 14) << what;
            }
            if (!Exists(brickId)) thrownAt = step;
        }
        EXPECT_EQ(thrownAt, c.thrownAt) << what;
        if (c.thrownAt == 0) {
            EXPECT_EQ(Count(obj::obj_brick_throw_th), 0) << what;
            EXPECT_EQ(Var(b, v::mybrick), Real(brickId)) << what;
        } else {
            ASSERT_EQ(Count(obj::obj_brick_throw_th), 1) << what;
            txl::Instance thrown = At(First(obj::obj_brick_throw_th));
            EXPECT_NEAR(Real(thrown.hspeed), 2.7 * c.side, 1e-6) << what;
            EXPECT_EQ(Real(thrown[v::harmplayer]), 1) << what;
            EXPECT_EQ(Real(thrown[v::ready]), 1) << what;
            EXPECT_EQ(Var(b, v::mybrick), kNoone) << what;
            EXPECT_EQ(Real(At(b).hspeed), c.side) << what;
            EXPECT_EQ(Real(At(b).sprite_index), 298) << what;
        }
        ClearLate();
    }
}

// However it goes, a beetle carrying a brick breaks it into four shards with the break sound;
// one carrying nothing leaves none.
TEST_F(LateShells, ACarriedBrickBreaksWithItsBeetle) {
    struct Case {
        bool carrying;
        int event;  // -1: simply removed
        int shards;
    } cases[] = {{true, kStomped, 4}, {true, kKilled, 4}, {true, -1, 4}, {false, kStomped, 0}, {false, -1, 0}};
    for (const Case& c : cases) {
        const std::string what = ROW(c, cases);
        CInstance* player = Player(60, 100);
        CInstance* b = Walker(100, 100, "obj_busterbeetle");
        Value brick;
        if (c.carrying) {
            brick = Id(world.Create(100, 86, "obj_busterpickup"));
            At(b)[v::mybrick] = brick;
        }
        if (c.event < 0) {
            txl::Instance self{nullptr};
            TXL_WITH(Id(b)) bi::instance_destroy();
        } else {
            Run(b, kOther, c.event, player);
        }
        EXPECT_FALSE(Exists(Id(b))) << what;
        const std::vector<CInstance*> shards = All(obj::obj_shard);
        ASSERT_EQ(int(shards.size()), c.shards) << what;
        const double frames[] = {3, 1, 0, 2};
        for (int k = 0; k < c.shards; ++k) {
            EXPECT_EQ(Real(At(shards[k]).image_index), frames[k]) << what;
            EXPECT_EQ(Real(At(shards[k]).x), 100) << what;
            EXPECT_EQ(Real(At(shards[k]).y), 94) << what;
        }
        if (c.carrying) EXPECT_FALSE(Exists(brick)) << what;
        EXPECT_EQ(bi::audio_is_playing(21).Truthy(), c.carrying) << what;
        bi::audio_stop_all();
        ClearLate();
    }
}
}  // namespace
