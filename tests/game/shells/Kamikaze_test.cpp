// The self-moving shell: its chase toward the player on the ground, the bump at every change its
// move makes to its speed, the palette cycle, the landings that smash it or only bounce the
// player, and the hits that catch or kill it.
#include "ShellWorld.h"

using namespace shells_test;

namespace {
constexpr int kAlarm10 = 10, kPaletteAlarm = 11;
constexpr double kCorpse = 639, kCaught = 1272;

class Kamikaze : public ShellWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_shellthump, obj::obj_blockbumper, obj::obj_fireball, obj::obj_solid});
        ShellWorld::TearDown();
    }
    static std::string Row(size_t n) { return "row " + std::to_string(n); }
    static int Count(int32_t object) { return int(All(object).size()); }
};

// From rest, charged, one step on the ground leans a tenth toward the player (level with it or
// none to its left: right; no player: left) and faces that way; in the air the speed holds; the
// lean stops at 2 either way.
TEST_F(Kamikaze, TheChase) {
    struct Case {
        bool player;
        double playerX;
        bool floor;
        double hspeed, charge;
        double afterH, xscale;
    } cases[] = {
        {true, 200, true, 0, 1, 0.1, 1},     {true, 20, true, 0, 1, -0.1, -1},   {true, 100, true, 0, 1, 0.1, 1},
        {false, 0, true, 0, 1, -0.1, -1},    {true, 200, true, 1.95, 1, 2, 1},   {false, 0, true, -1.95, 1, -2, -1},
        {true, 200, false, 0.5, 1, 0.5, 1},  {true, 200, true, 0, 0, 0, 1},      {true, 20, true, 1, 1, 0.9, -1},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        if (c.floor) Floor();
        if (c.player) Player(c.playerX, kFloor);
        CInstance* k = Walker(100, c.floor ? kFloor : kFloor - 20, "obj_shell_kamikaze");
        At(k)[v::charge] = c.charge;
        At(k).hspeed = c.hspeed;
        Perform(k, kStep, 0);
        EXPECT_NEAR(Real(At(k).hspeed), c.afterH, 1e-6) << Row(n);
        EXPECT_EQ(Var(k, v::xscale), c.xscale) << Row(n);
        EXPECT_EQ(Count(obj::obj_shellthump), 0) << Row(n);
        ClearAll();
        Clear({obj::obj_solid});
    }
}

// In play it starts two steps in; running into a wall it bumps: full speed back (then the lean),
// the block probe 8 to its left and the thump 5 ahead of where it was going, 8 below.
TEST_F(Kamikaze, ItBumpsAtWalls) {
    Floor();
    Block("obj_solid", 140, kFloor - 32, 16, 32);
    Player(300, kFloor);
    CInstance* k = Walker(100, kFloor, "obj_shell_kamikaze");
    EXPECT_EQ(Var(k, v::charge), 0);
    for (int step = 0; step < 120 && Count(obj::obj_shellthump) == 0; ++step) {
        world.Step(1);
        if (step == 0) EXPECT_EQ(Real(At(k).hspeed), 0);
    }
    ASSERT_EQ(Count(obj::obj_shellthump), 1);
    ASSERT_EQ(Count(obj::obj_blockbumper), 1);
    EXPECT_NEAR(Real(At(k).hspeed), -1.9, 1e-6);
    txl::Instance bumper = At(First(obj::obj_blockbumper)), thump = At(First(obj::obj_shellthump));
    const double x = Real(bumper.x) + 8;  // where it stood at the bump, before this step's move
    EXPECT_NEAR(Real(At(k).x), x - 1.9, 1e-5);
    EXPECT_EQ(Real(bumper.y), kFloor);
    EXPECT_EQ(Real(thump.x), x + 5);
    EXPECT_EQ(Real(thump.y), kFloor + 8);
    EXPECT_EQ(Var(k, v::xscale), 1);  // still facing the player
}

// The palette index runs 1, 2, 3 and back to 0 every 4 steps, over the palette sprite's count of 4.
TEST_F(Kamikaze, ThePaletteCycles) {
    CInstance* k = Walker(100, 60, "obj_shell_kamikaze");
    std::vector<double> seen;
    for (int n = 0; n < 6; ++n) {
        Perform(k, kAlarm, kPaletteAlarm);
        seen.push_back(Var(k, v::isflashing));
        EXPECT_EQ(Real(At(k).alarm[kPaletteAlarm]), 4);
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 0, 1, 2}));
}

// Landed on: a plain jump on foot leaves it going; a spin jump or any landing while riding smashes
// it in a puff (the spin thumps go) with the player's chain score, the chain growing by one; the
// rider bounces and a red mount adds two fireballs, a spinner on foot stops falling.
TEST_F(Kamikaze, TheLandings) {
    struct Case {
        double mount, colour, jumpstyle, combo;
        bool smashed;
        double payEvent;  // the pop-up's user event
        double bounces, vspeed;
        int fireballs;
    } cases[] = {
        {0, 0, 0, 0, false, 0, 0, 3, 0}, {2, 1, 0, 0, false, 0, 0, 3, 0}, {0, 0, 1, 0, true, 2, 0, 0, 0},
        {0, 0, 1, 6, true, 8, 0, 0, 0},  {0, 0, 1, 7, true, 9, 0, 0, 0},  {1, 0, 0, 2, true, 4, 1, 3, 0},
        {2, 1, 1, 0, true, 2, 1, 3, 2},  {2, 0, 1, 0, true, 2, 1, 3, 0},  {1, 1, 0, 9, true, 9, 1, 3, 0},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        G[v::mount] = c.mount;
        G[v::mountcolour] = c.colour;
        CInstance* player = Player(100, 84);
        At(player)[v::jumpstyle] = c.jumpstyle;
        At(player)[v::hitcombo] = c.combo;
        At(player).vspeed = 3;
        world.Create(100, 100, "obj_spinthump");
        CInstance* k = Walker(100, 100, "obj_shell_kamikaze");
        const double top = Real(At(k).bbox_top);
        Run(k, kOther, kStomped, player);
        EXPECT_EQ(Exists(Id(k)), !c.smashed) << Row(n);
        EXPECT_EQ(Count(obj::obj_enemy_dead), 0) << Row(n);
        EXPECT_EQ(Count(obj::obj_spinthump), c.smashed ? 0 : 1) << Row(n);
        EXPECT_EQ(Count(obj::obj_spinsmoke), c.smashed ? 1 : 0) << Row(n);
        std::vector<double> paid;
        for (CInstance* popup : All(obj::obj_score)) paid.push_back(actors_test::PayStep(popup));
        if (c.smashed) {
            ASSERT_EQ(paid.size(), 1u) << Row(n);
            EXPECT_EQ(paid[0], c.payEvent) << Row(n);
            txl::Instance popup = At(First(obj::obj_score));
            EXPECT_EQ(Real(popup.x), 99.5 - 8) << Row(n);
            EXPECT_EQ(Real(popup.y), top) << Row(n);
        } else {
            EXPECT_TRUE(paid.empty()) << Row(n);
        }
        EXPECT_EQ(Var(player, v::hitcombo), c.combo + (c.smashed ? 1 : 0)) << Row(n);
        EXPECT_EQ(Var(player, v::bounces), c.bounces) << Row(n);
        EXPECT_EQ(Real(At(player).vspeed), c.vspeed) << Row(n);
        EXPECT_EQ(Count(obj::obj_fireball), c.fireballs) << Row(n);
        ClearAll();
        Clear({obj::obj_fireball, obj::obj_shell});
    }
}

// Hit under the mount's tongue it becomes an idle multicoloured shell at its box's centre, 2 up,
// facing right, with no corpse; any other hit leaves its corpse.
TEST_F(Kamikaze, HitsCatchOrKillIt) {
    for (const bool tongue : {true, false}) {
        CInstance* player = Player(60, 100);
        CInstance* k = Walker(100, 100, "obj_shell_kamikaze");
        if (tongue) Block("obj_tongue", 96, 88, 8, 8);
        Run(k, kOther, kKnocked, player);
        EXPECT_FALSE(Exists(Id(k))) << tongue;
        EXPECT_EQ(Count(obj::obj_shell), tongue ? 1 : 0) << tongue;
        EXPECT_EQ(Count(obj::obj_enemy_dead), tongue ? 0 : 1) << tongue;
        if (tongue) {
            txl::Instance shell = At(First(obj::obj_shell));
            EXPECT_EQ(Real(shell.sprite_index), kCaught);
            EXPECT_EQ(Real(shell.x), 99.5);
            EXPECT_EQ(Real(shell.y), 98);
            EXPECT_EQ(Real(shell.image_xscale), 1);
        } else {
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), kCorpse);
        }
        ClearShells();
    }
}
}  // namespace
