// The enemy's hits by kicked and kamikaze shells, thrown bricks and carried enemies: the hitting
// object's chain and what each step pays, the clash of two kicked shells, the held hit that breaks
// both, the view test, and the gate tally of carried enemies.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class EnemyThrown : public EnemyEncounter {
protected:
    void SetUp() override {
        EnemyEncounter::SetUp();
        // View 0 on a camera at (0, 0), 320 by 240.
        Value camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    void Reset() {
        Clear({obj::obj_brick_throw_th, obj::obj_gate_check, obj::obj_gate_area_test, obj::obj_enemy_frozen,
               obj::obj_enemy_multidead});
        Fresh();
    }
    static double Combo(CInstance* i) { return Value(At(i)[v::hitcombo]).Real(); }
};
}  // namespace

// Each kill of a kicked shell pays the next step of its chain over the rounded centre, lives past
// the seventh, two for a crawlix from the ninth kill on; a value off the table pays nothing but
// still counts and sparks.
TEST_F(EnemyThrown, KickedShellChain) {
    struct Case {
        double combo;
        const char* enemy;
        std::vector<double> steps;
    } cases[] = {
        {0, "obj_enemy_test", {2}},  {3, "obj_enemy_test", {5}}, {6, "obj_enemy_test", {8}},
        {7, "obj_crawlix", {9}},     {8, "obj_crawlix", {10}},   {8, "obj_crawlix_body", {10}},
        {8, "obj_enemy_test", {9}},  {-1, "obj_enemy_test", {}}, {2.5, "obj_enemy_test", {}},
    };
    for (const Case& c : cases) {
        Reset();
        bi::instance_destroy(Id(enemy));
        const std::string kind = c.enemy;
        if (kind == "obj_enemy_test") {
            enemy = world.Create(100, 100, c.enemy);
        } else {
            // A crawlix whose box is the test enemy's (its origin on top); a segment is one of its
            // chain, on its head.
            enemy = world.Create(100, 84, "obj_crawlix");
            if (kind == "obj_crawlix_body") enemy = Instance_Find(Value(At(enemy)[v::mybody][1]).Int());
        }
        At(enemy)[v::vulnerable] = 0;
        CInstance* shell = world.Create(60, 100, "obj_shell_kicked");
        At(shell)[v::hitcombo] = c.combo;
        Run(enemy, kCollision, obj::obj_shell_kicked, shell);
        const std::string label = std::string(c.enemy) + " " + std::to_string(c.combo);
        EXPECT_FALSE(EnemyAlive()) << label;
        EXPECT_EQ(PaySteps(), c.steps) << label;
        EXPECT_EQ(Combo(shell), c.combo + 1) << label;
        EXPECT_TRUE(bi::instance_exists(Id(shell)).Truthy()) << label;
        CInstance* spark = First(obj::obj_spinthump);
        ASSERT_NE(spark, nullptr) << label;
        EXPECT_EQ(At(spark).x.Real(), 99.5) << label;
        EXPECT_EQ(At(spark).y.Real(), 91.5) << label;
        if (!c.steps.empty()) {
            EXPECT_EQ(At(First(obj::obj_score)).x.Real(), 91.5) << label;
            EXPECT_EQ(At(First(obj::obj_score)).y.Real(), 84) << label;
        }
    }
}

// Immune enemies, and enemies out of the view for shells and bricks, are passed by untouched;
// a thrown carried enemy kills out of the view too.
TEST_F(EnemyThrown, ImmuneAndOutOfView) {
    struct Case {
        const char* hitter;
        double x, vulnerable;
        bool killed;
    } cases[] = {
        {"obj_shell_kicked", 100, 99, false},   {"obj_shell_kamikaze", 100, 120, false},
        {"obj_brick_throw_th", 100, 99, false}, {"obj_carried_test", 100, 99, false},
        {"obj_shell_kicked", 400, 0, false},    {"obj_shell_kamikaze", 400, 0, false},
        {"obj_brick_throw_th", 400, 0, false},  {"obj_carried_test", 400, 0, true},
    };
    for (const Case& c : cases) {
        Reset();
        At(enemy).x = c.x;
        At(enemy)[v::vulnerable] = c.vulnerable;
        CInstance* hitter = world.Create(float(c.x - 30), 100, c.hitter);
        At(hitter).hspeed = 3;
        const double object = At(hitter).object_index.Real() == obj::obj_carried_test ? obj::obj_holdparent_enemy
                                                                                      : At(hitter).object_index.Real();
        Run(enemy, kCollision, object, hitter);
        const std::string label = std::string(c.hitter) + " " + std::to_string(c.x) + " " + std::to_string(c.vulnerable);
        EXPECT_EQ(!EnemyAlive(), c.killed) << label;
        EXPECT_EQ(Combo(hitter), c.killed ? 1 : 0) << label;
        EXPECT_EQ(PaySteps(), c.killed ? std::vector<double>{2} : std::vector<double>{}) << label;
    }
}

// Two kicked shells: the run of either kills its own shell; only the one with the greater id pays
// 1000 at its own origin, with a spark; neither chain moves. (Which runs is the collision order.)
TEST_F(EnemyThrown, ShellsMeetingShells) {
    for (bool newerFirst : {false, true}) {
        Reset();
        CInstance* older = world.Create(100, 100, "obj_shell_kicked");
        CInstance* newer = world.Create(120, 100, "obj_shell_kicked");
        CInstance* self = newerFirst ? newer : older;
        CInstance* hitter = newerFirst ? older : newer;
        Run(self, kCollision, obj::obj_shell_kicked, hitter);
        EXPECT_FALSE(bi::instance_exists(Id(self)).Truthy()) << newerFirst;
        EXPECT_EQ(PaySteps(), newerFirst ? std::vector<double>{5} : std::vector<double>{}) << newerFirst;
        EXPECT_EQ(First(obj::obj_spinthump) != nullptr, newerFirst) << newerFirst;
        EXPECT_EQ(Combo(hitter), 0) << newerFirst;
        if (newerFirst) {
            EXPECT_EQ(At(First(obj::obj_score)).x.Real(), 112);
            EXPECT_EQ(At(First(obj::obj_score)).y.Real(), 100);
        }
    }

    Reset();
    CInstance* kamikaze = world.Create(60, 100, "obj_shell_kamikaze");
    CInstance* kicked = world.Create(100, 100, "obj_shell_kicked");
    Run(kicked, kCollision, obj::obj_shell_kamikaze, kamikaze);
    EXPECT_FALSE(bi::instance_exists(Id(kicked)).Truthy());
    EXPECT_EQ(PaySteps(), std::vector<double>{5});
    EXPECT_EQ(Combo(kamikaze), 0);

    Reset();
    CInstance* hitter = world.Create(60, 100, "obj_shell_kamikaze");
    CInstance* target = world.Create(100, 100, "obj_shell_kamikaze");
    At(target)[v::vulnerable] = 0;
    At(hitter)[v::hitcombo] = 1;
    Run(target, kCollision, obj::obj_shell_kamikaze, hitter);
    EXPECT_FALSE(bi::instance_exists(Id(target)).Truthy());
    EXPECT_EQ(PaySteps(), std::vector<double>{3});
    EXPECT_EQ(Combo(hitter), 2);
}

// Bricks and carried enemies: carried by the player, both go for 1000 over the enemy's top (only
// the brick counts the kill); free, a brick hits while moving or ready, a carried enemy while
// moving; at rest and unready, nothing.
TEST_F(EnemyThrown, BricksAndCarriedEnemies) {
    struct Case {
        const char* hitter;
        double held, ready, hspeed;
        bool killed, hitterGone;
        std::vector<double> steps;
        double kills, combo;
    } cases[] = {
        {"obj_brick_throw_th", 1, 0, 0, true, true, {5}, 1, 0},
        {"obj_brick_throw_th", 0, 1, 0, true, false, {2}, 0, 1},
        {"obj_brick_throw_th", 0, 0, 2, true, false, {2}, 0, 1},
        {"obj_brick_throw_th", 0, 0, 0, false, false, {}, 0, 0},
        {"obj_carried_test", 1, 0, 0, true, true, {5}, 0, 0},
        {"obj_carried_test", 0, 0, -2, true, false, {2}, 0, 1},
        {"obj_carried_test", 0, 1, 0, false, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        CInstance* hitter = world.Create(60, 100, c.hitter);
        At(hitter)[v::held] = c.held;
        At(hitter)[v::ready] = c.ready;
        At(hitter).hspeed = c.hspeed;
        const bool brick = std::string(c.hitter) == "obj_brick_throw_th";
        Run(enemy, kCollision, brick ? obj::obj_brick_throw_th : obj::obj_holdparent_enemy, hitter);
        const std::string label = std::string(c.hitter) + " " + std::to_string(c.held) + std::to_string(c.ready) +
                                  std::to_string(c.hspeed);
        EXPECT_EQ(!EnemyAlive(), c.killed) << label;
        EXPECT_EQ(!bi::instance_exists(Id(hitter)).Truthy(), c.hitterGone) << label;
        EXPECT_EQ(PaySteps(), c.steps) << label;
        EXPECT_EQ(Kills(), c.kills) << label;
        if (!c.hitterGone) {
            EXPECT_EQ(Combo(hitter), c.combo) << label;
        }
        if (c.held == 1) {
            EXPECT_EQ(At(First(obj::obj_score)).x.Real(), 92) << label;
            EXPECT_EQ(At(First(obj::obj_score)).y.Real(), 84) << label;
        }
    }
}

// A carried enemy counts for the nearest gate on every run inside a gate area, even lying still;
// without a gate, or outside the area, nothing is counted and nothing fails.
TEST_F(EnemyThrown, CarriedEnemiesCountForTheGate) {
    struct Case {
        bool area, gate;
        double vulnerable, count;
    } cases[] = {{true, true, 0, 2}, {false, true, 0, 0}, {true, true, 99, 0}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        Reset();
        At(enemy)[v::vulnerable] = c.vulnerable;
        if (c.area) Block("obj_gate_area_test", 80, 80, 40, 40);
        CInstance* gate = c.gate ? world.Create(300, 50, "obj_gate_check") : nullptr;
        if (gate) At(gate)[v::count] = 0;
        CInstance* carried = world.Create(60, 100, "obj_carried_test");
        Run(enemy, kCollision, obj::obj_holdparent_enemy, carried);
        Run(enemy, kCollision, obj::obj_holdparent_enemy, carried);
        EXPECT_TRUE(EnemyAlive());
        if (gate) {
            EXPECT_EQ(Value(At(gate)[v::count]).Real(), c.count) << c.area << c.vulnerable;
        }
    }
}

// The carried form hands these hits to the enemy parent: a kicked shell kills a carried enemy
// into its own corpse, thrown away in the shell's direction.
TEST_F(EnemyThrown, CarriedEnemiesAreHitToo) {
    bi::instance_destroy(Id(enemy));
    enemy = world.Create(100, 100, "obj_carried_test");
    CInstance* shell = world.Create(60, 100, "obj_shell_kicked");
    At(shell).hspeed = 3;
    Run(enemy, kCollision, obj::obj_shell_kicked, shell);
    EXPECT_FALSE(EnemyAlive());
    CInstance* dead = First(obj::obj_enemy_dead);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(At(dead).hspeed.Real(), 1);
    EXPECT_EQ(At(dead).sprite_index.Real(), 628);
    EXPECT_EQ(PaySteps(), std::vector<double>{2});
}
