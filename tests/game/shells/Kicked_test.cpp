// The kicked shell: its speed kept, the bump, bumper and thump of each turn, heard only in view
// from a player, the grace before players count, the wall triangles, the push-down at walls, the
// big shell's smashing reach, what a stomp and a hit leave, and the chain of what it runs into.
#include "ShellWorld.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace shells_test;

namespace {
constexpr double kBumpSound = 24, kSpeed = 3.2;
constexpr double kBigKicked = 1266;
constexpr int kWallTest = 18, kGrace = 16;

class Kick : public ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        View();
    }
    void TearDown() override {
        Clear({obj::obj_shell_block_test});
        ShellWorld::TearDown();
    }
    // A wall 32 pixels high standing on the floor, its left side at x.
    CInstance* Wall(double x, double top = kFloor - 32) { return Block("obj_solid", x, top, 16, kFloor - top); }
    static std::vector<double> Listener() {
        const Value data = bi::audio_listener_get_data(0);
        std::vector<double> at = {bi::ds_map_find_value({data, "x"}).Real(), bi::ds_map_find_value({data, "y"}).Real()};
        bi::ds_map_destroy(data);
        return at;
    }
};
}  // namespace

// Between two walls it keeps 3.2 a step; every turn leaves one bumper 8 pixels left of it and
// one thump 5 pixels toward where it was going and 8 down, and it stays on the floor.
TEST_F(Kick, ItKeepsItsSpeedAndThumpsAtEachTurn) {
    Floor();
    Wall(40);
    Wall(200);
    Player(150, 100);
    CInstance* k = Kicked(100, kShellTop, kSpeed);
    std::set<double> seen;
    int turns = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        const double before = Real(At(k).hspeed);
        world.Step(1);
        ASSERT_NEAR(std::abs(Real(At(k).hspeed)), kSpeed, 1e-6) << frame;
        EXPECT_EQ(Real(At(k).y), kShellTop) << frame;
        std::vector<CInstance*> fresh;
        for (CInstance* t : All(obj::obj_shellthump))
            if (seen.insert(Real(Id(t))).second) fresh.push_back(t);
        const bool turned = (before > 0) != (Real(At(k).hspeed) > 0);
        ASSERT_EQ(fresh.size(), turned ? 1u : 0u) << frame;
        if (!turned) continue;
        ++turns;
        // Where it stood in its Step, before the step's motion moved it on.
        const double at = Real(At(k).x) - Real(At(k).hspeed);
        EXPECT_NEAR(Real(At(fresh[0]).x), at + (before > 0 ? 5 : -5), 1e-4) << frame;
        EXPECT_EQ(Real(At(fresh[0]).y), kShellTop + 8) << frame;
        std::vector<CInstance*> bumpers = All(obj::obj_blockbumper);
        ASSERT_FALSE(bumpers.empty()) << frame;
        EXPECT_NEAR(Real(At(bumpers.back()).x), at - 8, 1e-4) << frame;
        EXPECT_EQ(Real(At(bumpers.back()).y), kShellTop) << frame;
        EXPECT_TRUE(Playing(kBumpSound)) << frame;
        bi::audio_stop_all();
    }
    EXPECT_EQ(turns, 2);
}

// The room hears the shell from the player; out of view, with no player, or turned by a blue
// shell-less walker, no bump; the bumper and thump come from any turn but the walker's.
TEST_F(Kick, TheBumpIsHeardInViewFromAPlayer) {
    struct Case {
        bool player;
        double x;
        bool blue;
        bool sound, effects;
    } cases[] = {
        {true, 100, false, true, true},
        {true, 400, false, false, true},
        {false, 100, false, false, true},
        {true, 100, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.player) + " " + std::to_string(c.x) + " " + std::to_string(c.blue);
        Floor();
        Wall(c.x + 8);
        if (c.player) Player(150, 120);
        // A little ahead, so the shell's own turn at it agrees with the wall's.
        if (c.blue) world.Create(float(c.x + 4), kShellTop, "obj_beachturtek_blue");
        bi::audio_listener_position({1, 2, 0});
        CInstance* k = Kicked(c.x, kShellTop, kSpeed);
        Perform(k, kStep, 0);
        EXPECT_LT(Real(At(k).hspeed), 0) << label;
        EXPECT_EQ(Playing(kBumpSound), c.sound) << label;
        EXPECT_EQ(All(obj::obj_blockbumper).size(), c.effects ? 1u : 0u) << label;
        EXPECT_EQ(All(obj::obj_shellthump).size(), c.effects ? 1u : 0u) << label;
        const std::vector<double> heard = c.player ? std::vector<double>{150, 120} : std::vector<double>{1, 2};
        EXPECT_EQ(Listener(), heard) << label;
        ClearShells();
    }
}

// A player beside it is not hurt in its first 16 steps, counting the one it was kicked in (here
// the boot's), and is from the 17th on; without a speed it lies still and never thumps.
TEST_F(Kick, PlayersCountOnlyAfterTheGrace) {
    Floor();
    CInstance* p = Player(104, kFloor);
    CInstance* k = Kicked(100, kShellTop, 0);
    EXPECT_EQ(Real(At(k).alarm[0]), kGrace);
    for (int frame = 1; frame <= kGrace; ++frame) {
        world.Step(1);
        EXPECT_EQ(Var(p, v::hurts) > 0, frame >= kGrace) << frame;
    }
    EXPECT_EQ(Real(At(k).x), 100);
    EXPECT_TRUE(All(obj::obj_shellthump).empty());
}

// After the grace a player landing on it stomps it into an idle shell with its looks and
// occupant and fresh timers; one from the side is hurt.
TEST_F(Kick, AStompLeavesAnIdleShell) {
    struct Case {
        double harm, playerY, sprite, inside, flip;
        bool stomped;
        double hurts;
    } cases[] = {
        {1, kShellTop + 2, kPlainShell, 1, 0, true, 0}, {1, kShellTop + 2, 1273, -1, 1, true, 0},
        {1, kFloor, kPlainShell, 0, 0, false, 1},       {0, kShellTop + 2, kPlainShell, 1, 0, false, 0},
        {0, kFloor, kPlainShell, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.harm) + " " + std::to_string(c.playerY) + " " +
                                  std::to_string(c.sprite);
        CInstance* p = Player(100, c.playerY);
        At(p).vspeed = 2;
        CInstance* k = Kicked(100, kShellTop, kSpeed, c.sprite, c.inside, c.flip);
        At(k)[v::hitcombo] = 3;
        At(k)[v::harmplayer] = c.harm;
        const Value id = Id(k);
        Run(k, kCollision, obj::obj_playerparent, p);
        EXPECT_EQ(Exists(id), !c.stomped) << label;
        EXPECT_EQ(Var(p, v::hurts), c.hurts) << label;
        const std::vector<CInstance*> shells = All(obj::obj_shell);
        ASSERT_EQ(shells.size(), c.stomped ? 1u : 0u) << label;
        if (c.stomped) {
            txl::Instance s = At(shells[0]);
            EXPECT_EQ(Real(s.x), 100) << label;
            EXPECT_EQ(Real(s.y), kShellTop) << label;
            EXPECT_EQ(Real(s.sprite_index), c.sprite) << label;
            EXPECT_EQ(Var(shells[0], v::turtekinside), c.inside) << label;
            EXPECT_EQ(Var(shells[0], v::flip), c.flip) << label;
            EXPECT_EQ(Var(shells[0], v::hitcombo), 0) << label;
            EXPECT_EQ(Real(s.hspeed), 0) << label;
            EXPECT_EQ(Real(s.alarm[1]), 432) << label;
        }
        ClearShells();
    }
}

// A wall triangle lifts a shell moving into it by 4 with -3 once it is at the triangle's x + 8 or
// past it; one short of that or moving away is left alone.
TEST_F(Kick, WallTrianglesLiftItInHops) {
    struct Case {
        const char* triangle;
        int32_t object;
        double x, hspeed;
        bool lifted;
    } cases[] = {
        {"obj_walltriangle_l", obj::obj_walltriangle_l, 108, -kSpeed, true},
        {"obj_walltriangle_l", obj::obj_walltriangle_l, 104, -kSpeed, true},
        {"obj_walltriangle_l", obj::obj_walltriangle_l, 108.5, -kSpeed, false},
        {"obj_walltriangle_l", obj::obj_walltriangle_l, 104, kSpeed, false},
        {"obj_walltriangle_r", obj::obj_walltriangle_r, 108, kSpeed, true},
        {"obj_walltriangle_r", obj::obj_walltriangle_r, 107.5, kSpeed, false},
        {"obj_walltriangle_r", obj::obj_walltriangle_r, 112, -kSpeed, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.triangle) + " " + std::to_string(c.x) + " " + std::to_string(c.hspeed);
        CInstance* t = world.Create(100, 150, c.triangle);
        CInstance* k = Kicked(c.x, 150, c.hspeed);
        Run(k, kCollision, c.object, t);
        EXPECT_EQ(Real(At(k).y), c.lifted ? 146 : 150) << label;
        EXPECT_EQ(Real(At(k).vspeed), c.lifted ? -3 : 0) << label;
        ClearShells();
    }
}

// Against a wall it sinks 4 once while nothing under it holds it up, and once more only after
// it has left the wall; a floor, a one-way floor or a slope under it keeps it where it is.
TEST_F(Kick, AtAWallItSinksOnceOffFloors) {
    struct Case {
        const char* under;  // nullptr: nothing
        std::vector<double> ys;  // after tests moving into the wall, into it, away, into it again
    } cases[] = {
        {nullptr, {104, 104, 104, 108}},
        {"obj_solid", {100, 100, 100, 100}},
        {"obj_semisolid", {100, 100, 100, 100}},
        {"obj_slopeparent", {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        const std::string label = c.under ? c.under : "air";
        Block("obj_solid", 108, 60, 16, 80);
        if (c.under) Block(c.under, 92, 116, 16, 16);
        CInstance* k = Kicked(100, 100, kSpeed);
        std::vector<double> ys;
        for (const double hspeed : {kSpeed, kSpeed, -kSpeed, kSpeed}) {
            At(k).hspeed = hspeed;
            Perform(k, kOther, kWallTest);
            ys.push_back(Real(At(k).y));
        }
        EXPECT_EQ(ys, c.ys) << label;
        ClearShells();
    }
}

// A big shell breaks the first solid of 16 rows or fewer in its reach: 9 pixels and this step's
// travel ahead on the right, 9 less it on the left, where the reach meets a solid's last column
// anywhere in the pixel it covers; a small shell, a taller solid or one behind is never broken.
TEST_F(Kick, ABigShellSmashesSmallBlocksAhead) {
    struct Case {
        double sprite, hspeed, gap, height;
        bool right, broken;
    } cases[] = {
        {kBigKicked, kSpeed, 12, 16, true, true},    {kBigKicked, kSpeed, 13, 16, true, false},
        {kBigKicked, -kSpeed, 6, 16, false, true},   {kBigKicked, -kSpeed, 7, 16, false, false},
        {kBigKicked, kSpeed, 1, 32, true, false},    {kPlainShell, kSpeed, 1, 16, true, false},
        {kBigKicked, -kSpeed, 1, 16, true, false},   {kBigKicked, kSpeed, 1, 16, false, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.sprite) + " " + std::to_string(c.hspeed) + " " +
                                  std::to_string(c.gap) + " " + std::to_string(c.height) + " " + std::to_string(c.right);
        CInstance* k = Kicked(100, 100, c.hspeed, c.sprite);
        const double left = Real(At(k).bbox_left), right = Real(At(k).bbox_right);
        const double x = c.right ? right + c.gap : left - c.gap - 15;
        CInstance* b = Block("obj_shell_block_test", x, Real(At(k).bbox_top), 16, c.height);
        At(b)[v::probe_hits] = 0;
        Perform(k, kOther, kWallTest);
        EXPECT_EQ(Var(b, v::probe_hits), c.broken ? 1 : 0) << label;
        ClearShells();
        Clear({obj::obj_shell_block_test});
    }
}

// Hit: an upturned idle shell with the occupant pops up at -5, in water too, half a pixel a step
// away from the hitter (right on a tie); with the tongue on it, it only lies there.
TEST_F(Kick, AHitLeavesAnUpturnedShell) {
    struct Case {
        double hitterX;
        bool tongue, water;
        double vspeed, hspeed;
    } cases[] = {
        {80, false, false, -5, 0.5}, {100, false, false, -5, 0.5}, {120, false, false, -5, -0.5},
        {120, false, true, -5, -0.5}, {80, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.hitterX) + " " + std::to_string(c.tongue);
        CInstance* hitter = world.Create(float(c.hitterX), 116, "obj_enemy_test");
        if (c.tongue) world.Create(96, 104, "obj_tongue");
        CInstance* k = Kicked(100, 100, kSpeed, 1273, 1);
        At(k)[v::swimming] = c.water;
        Run(k, kOther, kKnocked, hitter);
        const std::vector<CInstance*> shells = All(obj::obj_shell);
        ASSERT_EQ(shells.size(), 1u) << label;
        txl::Instance s = At(shells[0]);
        EXPECT_EQ(Real(s.x), 99.5) << label;
        EXPECT_EQ(Real(s.y), 98) << label;
        EXPECT_EQ(Real(s.sprite_index), 1273) << label;
        EXPECT_EQ(Var(shells[0], v::flip), 1) << label;
        EXPECT_EQ(Var(shells[0], v::turtekinside), 1) << label;
        EXPECT_EQ(Real(s.vspeed), c.vspeed) << label;
        EXPECT_EQ(Real(s.hspeed), c.hspeed) << label;
        EXPECT_TRUE(All(obj::obj_enemy_dead).empty()) << label;
        ClearShells();
    }
}

// The thump lives 13 steps, its stars a pixel further out each; its flash plays once.
TEST_F(Kick, TheThumpLivesThirteenSteps) {
    CInstance* t = world.Create(100, 100, "obj_shellthump");
    const Value id = Id(t);
    EXPECT_EQ(Real(At(t).image_speed), 0.2f);
    EXPECT_EQ(Var(t, v::star), 0);
    EXPECT_EQ(Var(t, v::ready), 0);
    for (int frame = 1; frame <= 13; ++frame) {
        world.Step(1);
        ASSERT_EQ(Exists(id), frame < 13) << frame;
        if (frame < 13) EXPECT_EQ(Var(t, v::star), frame);
        if (frame == 12) EXPECT_EQ(Var(t, v::ready), 1);
    }
}

// The corpse and flags each shell sprite gives a kicked shell; the yellow shell, the plain one
// and one of no row keep the upturned-shell corpse. A shell killed before its first step already
// has its colour's corpse.
TEST_F(Kick, ItsSpriteGivesItsCorpse) {
    struct Case {
        double sprite, deathsprite, vulnerable, edible;
    } cases[] = {
        {kPlainShell, 628, 0, 1}, {1273, 632, 0, 1}, {1267, 620, 0, 1}, {1275, 628, 0, 1},
        {1266, 195, 0, 2},        {1265, 196, 0, 2}, {1268, 304, 1, 0}, {1274, 1357, 0, 0},
        {1271, 628, 0, 1},
    };
    for (const Case& c : cases) {
        CInstance* k = Kicked(100, 100, 0, c.sprite);
        Perform(k, kOther, kUser14);
        EXPECT_EQ(Var(k, v::deathsprite), c.deathsprite) << c.sprite;
        EXPECT_EQ(Var(k, v::vulnerable), c.vulnerable) << c.sprite;
        EXPECT_EQ(Var(k, v::edible), c.edible) << c.sprite;
        ClearShells();

        CInstance* fresh = Kicked(100, 100, 0, c.sprite);
        Run(fresh, kOther, kKilled, fresh);
        ASSERT_EQ(All(obj::obj_enemy_dead).size(), 1u) << c.sprite;
        EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), c.deathsprite) << c.sprite;
        ClearShells();
    }
}

// Two kicked shells running into each other both die, for one 1000-point pop-up.
TEST_F(Kick, ShellsMeetingBothDie) {
    Floor();
    Player(20, 120);
    const Value left = Id(Kicked(100, kShellTop, kSpeed, 1273));
    const Value right = Id(Kicked(140, kShellTop, -kSpeed));
    for (int frame = 0; frame < 10; ++frame) world.Step(1);
    EXPECT_FALSE(Exists(left));
    EXPECT_FALSE(Exists(right));
    const std::vector<CInstance*> popups = All(obj::obj_score);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(actors_test::PayStep(popups[0]), 5);
    std::vector<double> corpses;
    for (CInstance* d : All(obj::obj_enemy_dead)) corpses.push_back(Real(At(d).sprite_index));
    std::sort(corpses.begin(), corpses.end());
    EXPECT_EQ(corpses, (std::vector<double>{628, 632}));
}
