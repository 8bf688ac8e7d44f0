// The enemy's hits by the player's other attacks and by kill objects: who each defeats, through
// which user event, what it pays and counts, and what the shot's own hit reaction does.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class EnemyHits : public EnemyEncounter {};
}  // namespace

// The shockwave defeats enemies on the ground below 99 and pays the player's chain + 2 (a life
// past a chain of 6 of its own), without counting; the spin defeats only 0 and 1, counts, and
// pays the player's chain + 1 (a life past 7).
TEST_F(EnemyHits, ShockwaveAndSpin) {
    struct Case {
        const char* attacker;
        double gravity, vulnerable, attackerCombo;
        bool defeated;
        double step, kills;
    } cases[] = {
        {"obj_stomp", 0, 98, 0, true, 5, 0},     {"obj_stomp", 0.2, 0, 0, false, 0, 0},
        {"obj_stomp", 0, 99, 0, false, 0, 0},    {"obj_stomp", 0, 0, 7, true, 9, 0},
        {"obj_spinner", 0.2, 1, 0, true, 4, 1},  {"obj_spinner", 0, 2, 0, false, 0, 0},
        {"obj_spinner", 0, 4, 0, false, 0, 0},   {"obj_spinner", 0, 0, 8, true, 9, 1},
    };
    for (const Case& c : cases) {
        Fresh();
        At(player)[v::hitcombo] = 3;
        CInstance* attacker = world.Create(0, 0, c.attacker);
        At(attacker)[v::hitcombo] = c.attackerCombo;
        At(enemy).gravity = c.gravity;
        At(enemy)[v::vulnerable] = c.vulnerable;
        Run(enemy, kCollision, At(attacker).object_index.Real(), attacker);
        const std::string label = std::string(c.attacker) + " " + std::to_string(c.vulnerable);
        EXPECT_EQ(!EnemyAlive(), c.defeated) << label;
        EXPECT_EQ(PaySteps(), c.defeated ? std::vector<double>{c.step} : std::vector<double>{}) << label;
        EXPECT_EQ(First(obj::obj_spinthump) != nullptr, c.defeated) << label;
        EXPECT_EQ(Kills(), c.kills) << label;
        if (c.defeated) {
            EXPECT_EQ(At(First(obj::obj_enemy_dead)).vspeed.Real(), std::string(c.attacker) == "obj_spinner" ? -5 : -3)
                << label;
        }
    }
}

// A block rising under an enemy standing on it in view defeats it for 100 points; an enemy
// blocks cannot defeat is popped up by the physics parent instead.
TEST_F(EnemyHits, BumpedBlocks) {
    struct Case {
        double x, vulnerable, enemyVspeed, blockVspeed;
        bool defeated;
        double enemyVspeedAfter;
    } cases[] = {{100, 0, 0, -2, true, 0},   {100, 0, 1, -2, false, 1}, {100, 0, 0, 0, false, 0},
                 {100, 99, 0, -2, false, -3}, {400, 0, 0, -2, false, -3}};  // 400: out of the view
    // View 0 on a camera at (0, 0), 320 by 240.
    Value camera = bi::camera_create();
    bi::view_set_camera({0, camera});
    bi::camera_set_view_pos({camera, 0, 0});
    bi::camera_set_view_size({camera, 320, 240});
    for (const Case& c : cases) {
        Fresh();
        At(enemy).x = c.x;
        CInstance* block = Block("obj_blockparent", c.x - 16, 100, 32, 16);
        At(block).vspeed = c.blockVspeed;
        At(enemy)[v::vulnerable] = c.vulnerable;
        At(enemy).vspeed = c.enemyVspeed;
        Run(enemy, kCollision, obj::obj_blockparent, block);
        const std::string label = std::to_string(c.vulnerable) + " " + std::to_string(c.enemyVspeed);
        EXPECT_EQ(!EnemyAlive(), c.defeated) << label;
        EXPECT_EQ(PaySteps(), c.defeated ? std::vector<double>{1} : std::vector<double>{}) << label;
        if (c.defeated) {
            CInstance* spark = First(obj::obj_spinthump);
            ASSERT_NE(spark, nullptr);
            EXPECT_EQ(At(spark).x.Real(), 99.5);
            EXPECT_EQ(At(spark).y.Real(), 84);
            EXPECT_EQ(At(First(obj::obj_score)).x.Real(), 99.5 - 8);
        } else {
            EXPECT_EQ(At(enemy).vspeed.Real(), c.enemyVspeedAfter) << label;
        }
    }
}

// A shot defeats 0 and 2, or anything at full strength; its own reaction runs once more for
// anything below 100. A fireball burns what it defeats.
TEST_F(EnemyHits, ProjectilesAndFireballs) {
    struct Case {
        double vulnerable, strength;
        bool defeated;
        double reactions;
    } cases[] = {{0, 0, true, 2}, {2, 0, true, 2}, {1, 0, false, 1}, {99, 0, false, 1},
                 {100, 0, false, 0}, {100, 1, true, 1}, {1, 1, true, 2}};
    for (const Case& c : cases) {
        Fresh();
        CInstance* shot = world.Create(0, 0, "obj_shot_test");
        At(shot)[v::strength] = c.strength;
        At(enemy)[v::vulnerable] = c.vulnerable;
        Run(enemy, kCollision, obj::obj_projectileparent, shot);
        const std::string label = std::to_string(c.vulnerable) + " " + std::to_string(c.strength);
        EXPECT_EQ(!EnemyAlive(), c.defeated) << label;
        EXPECT_EQ(Value(At(shot)[v::hurts]).Real(), c.reactions) << label;
        EXPECT_EQ(Kills(), c.defeated ? 1 : 0) << label;
        if (c.defeated) {
            EXPECT_NE(At(First(obj::obj_enemy_dead)).image_blend.Real(), 8421504) << label;
        }
    }
    Fresh();
    CInstance* fireball = world.Create(0, 0, "obj_fireball");
    Run(enemy, kCollision, obj::obj_fireball, fireball);
    EXPECT_FALSE(EnemyAlive());
    EXPECT_EQ(At(First(obj::obj_enemy_dead)).image_blend.Real(), 8421504);
}

// A kill object kills what is below 99 and pays its own chain, the pop-up over the rounded
// centre for points and over the plain centre for lives; it passes stomped enemies by.
TEST_F(EnemyHits, KillObjectsPayTheirOwnChain) {
    struct Case {
        double vulnerable, combo;
        bool killed;
        double step, popX;
    } cases[] = {{0, 0, true, 2, 91.5}, {0, 6, true, 8, 91.5}, {0, 7, true, 9, 91.5}, {100, 0, false, 0, 0}};
    for (const Case& c : cases) {
        Fresh();
        CInstance* killer = world.Create(0, 0, "obj_killparent");
        At(killer)[v::hitcombo] = c.combo;
        At(enemy)[v::vulnerable] = c.vulnerable;
        Run(enemy, kCollision, obj::obj_killparent, killer);
        EXPECT_EQ(!EnemyAlive(), c.killed) << c.combo;
        EXPECT_EQ(Value(At(killer)[v::hitcombo]).Real(), c.killed ? c.combo + 1 : c.combo) << c.combo;
        EXPECT_EQ(Kills(), c.killed ? 1 : 0) << c.combo;
        EXPECT_EQ(PaySteps(), c.killed ? std::vector<double>{c.step} : std::vector<double>{}) << c.combo;
        if (c.killed) {
            EXPECT_EQ(At(First(obj::obj_score)).x.Real(), c.popX) << c.combo;
        }
    }
}
