// What defeating an enemy leaves: the killed, burnt and hit user events with their corpse speeds
// by attacker, the corpse's fall, spin, water, swing and smoke trail, and the stomped remains.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
constexpr int kKilled = 10, kHit = 17, kBurnt = 25;

class EnemyDefeat : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) bi::instance_destroy();
    }
    // The corpse the enemy's defeat left, or null.
    static CInstance* Corpse(CInstance* enemy) {
        Value dead = At(enemy)[v::imdead];
        return bi::instance_exists(dead).Truthy() ? txl::Of(dead).AsInstance() : nullptr;
    }
};
}  // namespace

// The enemy at (100, 100) has its centre at 99.5. The spinner and block objects themselves throw
// the corpse high and half a pixel a step away from their centre; any other attacker at rest
// knocks it a pixel a step away; a moving one sends it its own way; the player only by sliding.
TEST_F(EnemyDefeat, KilledCorpseSpeedsByAttacker) {
    struct Case {
        const char* attacker;
        double ax, ahspeed;
        bool water;
        double sliding;  // the player's; the player moves at 2
        double hspeed, vspeed;
    } cases[] = {
        {"obj_spinner", 80, 0, false, 0, 0.5, -5},      // centre 87.5: left of the enemy
        {"obj_spinner", 80, 0, true, 0, 0.5, -3},       // in water
        {"obj_blockparent", 108, 0, false, 0, -0.5, -5},
        {"obj_spinner", 92, 0, false, 0, 0, -5},        // equal centres: the corpse's own 0
        {"obj_actor_test", 90, 0, false, 0, 1, -3},     // at rest, centre 89.5
        {"obj_actor_test", 120, 0, false, 0, -1, -3},
        {"obj_actor_test", 100, 0, false, 0, 0, -3},    // at rest on the enemy's centre
        {"obj_actor_test", 120, -2, false, 0, -1, -3},  // moving left
        {"obj_actor_test", 80, -2, true, 0, -1, -1.5},
        {"obj_actor_test", 80, 3, false, 0, 1, -3},
        {"obj_playerparent", 80, 2, false, 1, 2, -3},   // sliding: the player's speed
        {"obj_playerparent", 80, 2, false, 0, 0, -3},   // not sliding: none
    };
    for (const Case& c : cases) {
        CInstance* attacker = std::string(c.attacker) == "obj_actor_test"  ? Actor(c.ax, 100)
                              : std::string(c.attacker) == "obj_playerparent" ? world.Create(float(c.ax), 100, c.attacker)
                                                                              : Block(c.attacker, c.ax, 84, 16, 16);
        At(attacker).hspeed = c.ahspeed;
        At(attacker)[v::sliding] = c.sliding;
        CInstance* e = world.Create(100, 100, "obj_enemy_test");
        const Value id = Id(e);
        At(e)[v::swimming] = c.water;
        At(e)[v::xscale] = 1;
        At(e).image_index = 2;
        Run(e, kOther, kKilled, attacker);
        const std::string label = std::string(c.attacker) + " " + std::to_string(c.ax) + " " + std::to_string(c.ahspeed);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << label;
        CInstance* dead = Corpse(e);
        ASSERT_NE(dead, nullptr) << label;
        EXPECT_EQ(At(dead).object_index.Real(), obj::obj_enemy_dead) << label;
        EXPECT_EQ(At(dead).x.Real(), 99.5) << label;  // round(92 + 107) / 2
        EXPECT_EQ(At(dead).y.Real(), 100) << label;
        EXPECT_EQ(At(dead).sprite_index.Real(), 526) << label;
        EXPECT_EQ(At(dead).image_index.Real(), 2) << label;
        EXPECT_EQ(At(dead).image_xscale.Real(), 1) << label;
        EXPECT_EQ(At(dead).hspeed.Real(), c.hspeed) << label;
        EXPECT_EQ(At(dead).vspeed.Real(), c.vspeed) << label;
        EXPECT_NE(At(dead).image_blend.Real(), 8421504) << label;
        bi::instance_destroy(Id(dead));
        bi::instance_destroy(Id(attacker));
    }
}

// Burnt is killed with a grey corpse that starts its smoke trail; a hit is killed unless a child
// says otherwise. An enemy without its own swimming flag asks the water area.
TEST_F(EnemyDefeat, BurntAndHitAreKillsToo) {
    struct Case {
        int event;
        bool grey;
    } cases[] = {{kBurnt, true}, {kHit, false}};
    CInstance* spinner = Block("obj_spinner", 80, 84, 16, 16);
    for (const Case& c : cases) {
        CInstance* e = world.Create(100, 100, "obj_enemy_test");
        Run(e, kOther, c.event, spinner);
        CInstance* dead = Corpse(e);
        ASSERT_NE(dead, nullptr) << c.event;
        EXPECT_EQ(At(dead).image_blend.Real() == 8421504, c.grey) << c.event;
        EXPECT_EQ(Value(At(dead).alarm[1]).Real(), c.grey ? 2 : -1) << c.event;
        EXPECT_EQ(At(dead).hspeed.Real(), 0.5) << c.event;
        EXPECT_EQ(At(dead).vspeed.Real(), -5) << c.event;
        bi::instance_destroy(Id(dead));
    }
}

// The corpse caps only a fall (at 4, in water at 1 with gravity 0.05), turns 10 degrees a step
// against its travel, and goes once its top is below the room.
TEST_F(EnemyDefeat, CorpseFallsSpinsAndLeavesTheRoom) {
    struct Case {
        bool swimming;
        double hspeed, vspeed;
        double gravity, expectVspeed, expectAngle;
    } cases[] = {{false, 1, 6, 0.2, 4, -10},   {false, -1, -5, 0.2, -5, 10}, {false, 0, 2, 0.2, 2, 0},
                 {true, 1, 3, 0.05, 1, -10}};
    for (const Case& c : cases) {
        CInstance* dead = world.Create(100, 100, "obj_enemy_dead");
        EXPECT_EQ(At(dead).gravity.Real(), 0.2f);
        At(dead)[v::swimming] = c.swimming ? 1 : 0;
        At(dead).hspeed = c.hspeed;
        At(dead).vspeed = c.vspeed;
        world.RunEvent(dead, kStep, 0);
        EXPECT_FLOAT_EQ(float(At(dead).gravity.Real()), float(c.gravity)) << c.hspeed << " " << c.vspeed;
        EXPECT_EQ(At(dead).vspeed.Real(), c.expectVspeed) << c.hspeed << " " << c.vspeed;
        EXPECT_EQ(Value(At(dead)[v::angle]).Real(), c.expectAngle) << c.hspeed << " " << c.vspeed;
        bi::instance_destroy(Id(dead));
    }
    const double bottom = txl::BuiltinGlobal(v::room_height).Real();
    for (double top : {bottom, bottom + 1}) {
        CInstance* dead = world.Create(100, float(top + 16), "obj_enemy_dead");  // its box starts 16 above y
        const Value id = Id(dead);
        world.RunEvent(dead, kStep, 0);
        EXPECT_EQ(bi::instance_exists(id).Truthy(), top == bottom) << top;
        if (bi::instance_exists(id).Truthy()) bi::instance_destroy(id);
    }
}

// In water from the start: no splash. Entering stops a fall (a rise goes on) and splashes at the
// water's y - 16; leaving splashes only while rising. The remains sink with gravity 0.1.
TEST_F(EnemyDefeat, CorpseAndRemainsInWater) {
    Block("obj_swim", 60, 80, 80, 80);
    for (const char* object : {"obj_enemy_dead", "obj_enemy_stomped"}) {
        CInstance* inside = world.Create(100, 100, object);
        EXPECT_EQ(Value(At(inside)[v::swimming]).Real(), 1) << object;
        EXPECT_FLOAT_EQ(float(At(inside).gravity.Real()), 0.1f) << object;
        At(inside).vspeed = 3;
        world.RunEvent(inside, kStep, 0);
        EXPECT_EQ(At(inside).vspeed.Real(), 1) << object;
        EXPECT_FLOAT_EQ(float(At(inside).gravity.Real()), std::string(object) == "obj_enemy_dead" ? 0.05f : 0.1f)
            << object;
        EXPECT_TRUE(SmokeSprites().empty()) << object;
        bi::instance_destroy(Id(inside));
    }
    struct Case {
        double y, vspeed;
        bool swimming;
        double expectVspeed, splashY;  // none when 0
    } cases[] = {{100, 2, false, 0, 64}, {100, -2, false, -2, 64}, {60, -2, true, -2, 44}, {60, 2, true, 2, 0}};
    for (const Case& c : cases) {
        CInstance* dead = world.Create(100, float(c.y), "obj_enemy_dead");
        At(dead)[v::swimming] = c.swimming;
        At(dead).vspeed = c.vspeed;
        world.RunEvent(dead, kOther, 10);
        EXPECT_EQ(Value(At(dead)[v::swimming]).Truthy(), !c.swimming) << c.y << " " << c.vspeed;
        EXPECT_EQ(At(dead).vspeed.Real(), c.expectVspeed) << c.y << " " << c.vspeed;
        EXPECT_EQ(SmokeSprites(), c.splashY ? std::vector<double>{1368} : std::vector<double>{}) << c.y << " " << c.vspeed;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) {
            EXPECT_EQ(self.x.Real(), 99.5);
            EXPECT_EQ(self.y.Real(), c.splashY);
            bi::instance_destroy();
        }
        bi::instance_destroy(Id(dead));
    }
}

// The swing reverses the motion and the mirror every 8 steps; the trail puffs every 4 steps at
// graphics level 2 and above, and stops for good below it.
TEST_F(EnemyDefeat, CorpseSwingsAndTrailsSmoke) {
    CInstance* dead = world.Create(100, 100, "obj_enemy_dead");
    At(dead).hspeed = 1;
    At(dead).image_xscale = -1;
    world.RunEvent(dead, kAlarm, 0);
    EXPECT_EQ(At(dead).hspeed.Real(), -1);
    EXPECT_EQ(At(dead).image_xscale.Real(), 1);
    EXPECT_EQ(Value(At(dead).alarm[0]).Real(), 8);
    for (double level : {2.0, 1.0}) {
        G[v::graphiclevel] = level;
        At(dead).alarm[1] = -1;
        world.RunEvent(dead, kAlarm, 1);
        EXPECT_EQ(SmokeSprites(), level >= 2 ? std::vector<double>{1317} : std::vector<double>{}) << level;
        EXPECT_EQ(Value(At(dead).alarm[1]).Real(), level >= 2 ? 4 : -1) << level;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) {
            EXPECT_EQ(self.y.Real(), 104);
            EXPECT_EQ(self.depth.Real(), -1);
            bi::instance_destroy();
        }
    }
}
