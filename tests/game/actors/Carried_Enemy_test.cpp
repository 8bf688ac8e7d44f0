// The carried-enemy parent: its protocol, the enemy parent's hits handed over (the spin only
// while it does not rise), and its own killed event with the corpse from the box's centre.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class CarriedEnemy : public EnemyEncounter {
protected:
    CInstance* MakeCarried() {
        bi::instance_destroy(Id(enemy));
        enemy = world.Create(100, 100, "obj_carried_test");  // box 92..107 by 84..99
        return enemy;
    }
};
constexpr int kCarriedKilled = 10;
}  // namespace

TEST_F(CarriedEnemy, CreateGivesTheProtocol) {
    CInstance* e = MakeCarried();
    EXPECT_EQ(Value(At(e)[v::vulnerable]).Real(), 0);
    EXPECT_EQ(Value(At(e)[v::xscale]).Real(), -1);
    EXPECT_EQ(Value(At(e)[v::hitcombo]).Real(), 0);
    EXPECT_EQ(Value(At(e)[v::deathsprite]).Real(), 628);
    EXPECT_TRUE(At(e)[v::enemyturn] == true);
    EXPECT_TRUE(At(e)[v::slope] == false);  // the physics parent's start state ran first
}

// The corpse leaves the centre of the box at -3, in water too; only a spin standing still
// throws it at -5, half a pixel a step away; a moving attacker sends it its own way.
TEST_F(CarriedEnemy, KilledFromTheCentreOfTheBox) {
    struct Case {
        const char* attacker;
        double ax, ahspeed;
        bool water;
        double hspeed, vspeed;
    } cases[] = {
        {"obj_spinner", 80, 0, false, 0.5, -5},     {"obj_spinner", 92, 0, false, 0, -5},
        {"obj_blockparent", 80, 0, false, 1, -3},   {"obj_actor_test", 120, -2, false, -1, -3},
        {"obj_actor_test", 120, -2, true, -1, -3},  {"obj_actor_test", 100, 0, false, 0, -3},
    };
    for (const Case& c : cases) {
        Fresh();
        CInstance* e = MakeCarried();
        const Value id = Id(e);
        CInstance* attacker = std::string(c.attacker) == "obj_actor_test" ? Actor(c.ax, 100)
                                                                          : Block(c.attacker, c.ax, 84, 16, 16);
        At(attacker).hspeed = c.ahspeed;
        At(e)[v::swimming] = c.water;
        At(e)[v::xscale] = 1;
        Run(e, kOther, kCarriedKilled, attacker);
        const std::string label = std::string(c.attacker) + " " + std::to_string(c.ax);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << label;
        CInstance* dead = First(obj::obj_enemy_dead);
        ASSERT_NE(dead, nullptr) << label;
        EXPECT_EQ(At(dead).x.Real(), 99.5) << label;
        EXPECT_EQ(At(dead).y.Real(), 91.5) << label;
        EXPECT_EQ(At(dead).sprite_index.Real(), 628) << label;
        EXPECT_EQ(At(dead).image_xscale.Real(), 1) << label;
        EXPECT_EQ(At(dead).hspeed.Real(), c.hspeed) << label;
        EXPECT_EQ(At(dead).vspeed.Real(), c.vspeed) << label;
        bi::instance_destroy(Id(attacker));
    }
}

// The spin is handed over only while the enemy does not rise; a kill object's is always, with
// the kill object's own chain.
TEST_F(CarriedEnemy, HitsAreHandedToTheEnemyParent) {
    for (double vspeed : {-1.0, 0.0}) {
        Fresh();
        CInstance* e = MakeCarried();
        At(e).vspeed = vspeed;
        CInstance* spinner = Block("obj_spinner", 80, 84, 16, 16);
        Run(e, kCollision, obj::obj_spinner, spinner);
        EXPECT_EQ(!bi::instance_exists(Id(e)).Truthy(), vspeed >= 0) << vspeed;
        EXPECT_EQ(PaySteps().size(), vspeed >= 0 ? 1u : 0u) << vspeed;
        if (vspeed >= 0) {
            EXPECT_EQ(At(First(obj::obj_enemy_dead)).vspeed.Real(), -5);
        }
    }
    Fresh();
    CInstance* e = MakeCarried();
    CInstance* killer = world.Create(0, 0, "obj_killparent");
    At(killer)[v::hitcombo] = 0;
    Run(e, kCollision, obj::obj_killparent, killer);
    EXPECT_FALSE(bi::instance_exists(Id(e)).Truthy());
    EXPECT_EQ(Value(At(killer)[v::hitcombo]).Real(), 1);
    EXPECT_EQ(PaySteps(), std::vector<double>{2});
}
