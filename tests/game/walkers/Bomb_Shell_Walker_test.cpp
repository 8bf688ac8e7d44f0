// The bomb-shell walkers: the slow walk toward the player's side and its turns, the stunned dark
// bomb a stomp or a knock leaves and its fuse, lava, and the ceiling walker that lights over the
// player, drops and blows up where it lands.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
const char* const kShellWalkers[] = {"obj_nokobombette", "obj_nokobombette_ceiling"};
// The ceiling: solid from column 64 to 191, its underside at row 100, where the walker hangs.
constexpr double kCeilingLeft = 64, kCeilingRight = 192, kUnderside = 100;

class BombShellWalker : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_explosion, obj::obj_explosion_stars, obj::obj_lava});
        WalkerWorld::TearDown();
    }
    static void ClearShells() {
        Clear({obj::obj_explosion, obj::obj_explosion_stars, obj::obj_lava});
        ClearAll();
    }
    CInstance* Ceiling() { return Block("obj_solid", kCeilingLeft, kUnderside - 16, kCeilingRight - kCeilingLeft, 16); }
    // A walker of either kind where it walks: on the floor (its box rows 184..199) or under the ceiling.
    CInstance* ShellWalker(const char* object, double x) {
        const bool ceiling = std::string(object) == "obj_nokobombette_ceiling";
        if (ceiling) Ceiling();
        else Floor();
        return Walker(x, ceiling ? kUnderside : kFloor - 16, object);
    }
};
}  // namespace

// The walker on the floor turns back at a wall, at the floor's edge (at most 4 columns of its box
// out past it) and at another enemy, and never leaves its floor.
TEST_F(BombShellWalker, ItTurnsAtWallsLedgesAndEnemies) {
    enum Ahead { kWall, kLedge, kEnemy };
    for (Ahead ahead : {kWall, kLedge, kEnemy}) {
        Block("obj_solid", 0, kFloor, ahead == kLedge ? 128 : 320, 32);
        if (ahead == kWall) Block("obj_solid", 128, kFloor - 32, 16, 32);
        if (ahead == kEnemy) At(Walker(136, kFloor - 16, "obj_fusebo")).alarm[10] = -1;
        Player(300, kFloor);
        CInstance* w = Walker(110, kFloor - 16, "obj_nokobombette");
        double rightmost = 0;
        for (int step = 0; step < 200 && Real(At(w).hspeed) >= 0; ++step) {
            world.Step(1);
            rightmost = std::max(rightmost, Real(At(w).bbox_right));
        }
        EXPECT_EQ(Real(At(w).hspeed), -0.25) << ahead;
        EXPECT_EQ(Real(At(w).y), kFloor - 16) << ahead;
        EXPECT_LE(rightmost, ahead == kLedge ? 131 : ahead == kEnemy ? 136 : 127) << ahead;
        world.Step(4);
        EXPECT_EQ(Var(w, v::xscale), -1) << ahead;
        ClearShells();
    }
}

// Stomped, the dark bomb lies at the walker's origin facing its way; it flashes in the lit sprite
// at the 312th step after the stomp and blows up at the 432nd.
TEST_F(BombShellWalker, AStompLeavesTheDarkBomb) {
    for (const char* walker : kShellWalkers)
        for (double xscale : {1.0, -1.0}) {
            const std::string label = std::string(walker) + " " + std::to_string(xscale);
            CInstance* w = ShellWalker(walker, 100);
            const Value id = Id(w);
            At(w)[v::xscale] = xscale;
            Perform(w, kOther, kStomped);
            EXPECT_FALSE(Exists(id)) << label;
            CInstance* bomb = First(obj::obj_fusebo_held);
            ASSERT_NE(bomb, nullptr) << label;
            const Value bombId = Id(bomb);
            EXPECT_EQ(Real(At(bomb).x), 100) << label;
            EXPECT_EQ(Real(At(bomb).y), Real(At(w).y)) << label;
            EXPECT_EQ(Var(bomb, v::dir), xscale) << label;
            EXPECT_EQ(Real(At(bomb).sprite_index), 984) << label;
            EXPECT_EQ(Var(bomb, v::deathsprite), 984) << label;
            if (std::string(walker) == "obj_nokobombette") {
                world.Step(311);
                EXPECT_EQ(Real(At(bomb).sprite_index), 984) << label;
                world.Step(1);
                EXPECT_EQ(Real(At(bomb).sprite_index), 983) << label;
                world.Step(119);
                EXPECT_TRUE(Exists(bombId)) << label;
                world.Step(1);
                EXPECT_FALSE(Exists(bombId)) << label;
                EXPECT_EQ(Count(obj::obj_explosion), 1) << label;
            }
            ClearShells();
        }
}

// Knocked, the dark bomb flips up at -5 from the box's centre (each sum rounded, then halved), two
// pixels above the origin, half a pixel a step away from the hitter, right on a tie; the tongue
// keeps it still. The walker at x 18 spans columns 10..25.
TEST_F(BombShellWalker, AKnockThrowsTheDarkBomb) {
    struct Case {
        double hitterX;
        bool tongue;
        double hspeed, vspeed;
    } cases[] = {{0, false, 0.5, -5}, {40, false, -0.5, -5}, {18, false, 0.5, -5}, {40, true, 0, 0}};
    for (const char* walker : kShellWalkers)
        for (const Case& c : cases) {
            const std::string label = std::string(walker) + " " + std::to_string(c.hitterX) + " " + std::to_string(c.tongue);
            CInstance* hitter = Actor(c.hitterX, 140);
            CInstance* w = Walker(18, 120, walker);
            if (c.tongue) Block("obj_tongue", 20, 124, 16, 4);
            At(w)[v::xscale] = -1;
            Run(w, kOther, kKnocked, hitter);
            CInstance* bomb = First(obj::obj_fusebo_held);
            ASSERT_NE(bomb, nullptr) << label;
            EXPECT_EQ(Value(At(w)[v::imdead]), Id(bomb)) << label;
            EXPECT_EQ(Real(At(bomb).x), 17.5) << label;
            EXPECT_EQ(Real(At(bomb).y), 118) << label;
            EXPECT_EQ(Var(bomb, v::dir), -1) << label;
            EXPECT_EQ(Real(At(bomb).sprite_index), 984) << label;
            EXPECT_NEAR(Real(At(bomb).hspeed), c.hspeed, 1e-6) << label;
            EXPECT_NEAR(Real(At(bomb).vspeed), c.vspeed, 1e-6) << label;
            EXPECT_EQ(Count(obj::obj_enemyparent), 0) << label;
            ClearShells();
        }
}

// Lava's contact blows either up at its origin. In play the floor walker runs the physics parent's
// step first, whose own lava test ends it in a puff before the contact; the ceiling walker, whose
// step is its own, drops into lava and blows up.
TEST_F(BombShellWalker, LavaBlowsItUp) {
    for (const char* walker : kShellWalkers) {
        CInstance* lava = Block("obj_lava", 80, 110, 48, 16);
        CInstance* w = Walker(100, 104, walker);
        Run(w, kCollision, obj::obj_lava, lava);
        CInstance* blast = First(obj::obj_explosion);
        ASSERT_NE(blast, nullptr) << walker;
        EXPECT_EQ(Real(At(blast).x), 100) << walker;
        EXPECT_EQ(Real(At(blast).y), 104) << walker;
        EXPECT_EQ(Count(obj::obj_fusebo_held), 0) << walker;
        ClearShells();
    }
    Block("obj_lava", 80, 110, 48, 16);
    CInstance* w = Walker(100, 104, "obj_nokobombette");
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_enemyparent), 0);
    EXPECT_EQ(Count(obj::obj_explosion), 0);
    ClearShells();
    Ceiling();
    Block("obj_lava", 0, 160, 320, 48);
    Player(110, 150);
    w = Walker(100, kUnderside, "obj_nokobombette_ceiling");
    const Value id = Id(w);
    for (int step = 0; step < 60 && Exists(id); ++step) world.Step(1);
    EXPECT_FALSE(Exists(id));
    ASSERT_EQ(Count(obj::obj_explosion), 1);
    EXPECT_GT(Real(At(First(obj::obj_explosion)).y), 144);
}

// The ceiling walker lights when the player is below it and less than 32 pixels to either side:
// the lit sprite animating at 0.5, stopped, dropping.
TEST_F(BombShellWalker, TheCeilingOneLightsOverThePlayer) {
    struct Case {
        double dx, dy;
        bool lights;
    } cases[] = {{0, 50, true},  {31, 50, true},  {-31, 50, true}, {32, 50, false},
                 {-32, 50, false}, {0, 0, false}, {0, -20, false}, {31, 1, true}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.dx) + " " + std::to_string(c.dy);
        Player(128 + c.dx, kUnderside + c.dy);
        CInstance* w = ShellWalker("obj_nokobombette_ceiling", 128);
        At(w).hspeed = 0.25;
        Perform(w, kStep, 0);
        EXPECT_EQ(Var(w, v::ready), c.lights ? 1 : 0) << label;
        EXPECT_EQ(Real(At(w).sprite_index), c.lights ? 983 : Real(bi::asset_get_index("spr_nokobombette")))
            << label;
        EXPECT_NEAR(Real(At(w).image_speed), c.lights ? 0.5 : 0.15, 1e-6) << label;
        EXPECT_EQ(Real(At(w).hspeed), c.lights ? 0 : 0.25) << label;
        ClearShells();
    }
}

// Unlit it hangs without falling and turns back at each end of its ceiling; lit, it drops straight
// down and blows up in the first step it stands on the floor.
TEST_F(BombShellWalker, TheCeilingOneTurnsAtTheEndAndDropsOnThePlayer) {
    Floor();
    CInstance* w = ShellWalker("obj_nokobombette_ceiling", 100);
    const Value id = Id(w);
    double left = 100, right = 100;
    int turns = 0;
    double was = 0;
    for (int step = 0; step < 1200; ++step) {
        world.Step(1);
        const double hspeed = Real(At(w).hspeed);
        turns += was != 0 && hspeed != was;
        was = hspeed;
        left = std::min(left, Real(At(w).bbox_left));
        right = std::max(right, Real(At(w).bbox_right));
        ASSERT_EQ(Real(At(w).y), kUnderside);
    }
    EXPECT_GE(turns, 2);
    EXPECT_GE(left, kCeilingLeft - 1);
    EXPECT_LE(right, kCeilingRight);
    EXPECT_LT(left, kCeilingLeft + 2);
    EXPECT_GT(right, kCeilingRight - 3);

    const double x = Real(At(w).x);
    Player(x, kFloor);
    int steps = 0;
    while (Exists(id) && steps < 100) {
        world.Step(1);
        ++steps;
        if (Exists(id)) {
            EXPECT_EQ(Real(At(w).x), x);
            EXPECT_EQ(Count(obj::obj_explosion), 0);
        }
    }
    ASSERT_FALSE(Exists(id));
    CInstance* blast = First(obj::obj_explosion);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(Real(At(blast).x), x);
    EXPECT_EQ(Real(At(blast).y), kFloor - 16);
}
