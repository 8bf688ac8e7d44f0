// The spawners: a first look 40 steps in, then a look every step until the player's origin lies in
// the box (its edges count); then an enemy 32 pixels above the view, at a random place 32 pixels
// inside its sides, and the next in 180 steps, without a cap. With no player they only look.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
class Spawner : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        View(40, 20);
    }
    // A spawner whose box is stretched over (100, 100) .. (163, 131).
    CInstance* Box(const char* object) { return Block(object, 100, 100, 64, 32); }
};
}  // namespace

TEST_F(Spawner, ThePlayersOriginInTheBoxDropsOneEvery180) {
    struct Case {
        const char* spawner;
        int32_t enemy;
    } cases[] = {{"obj_generator_roundlet", obj::obj_roundlet_parachute}, {"obj_generator_fusebo", obj::obj_fusebo_parachute}};
    for (const Case& c : cases) {
        CInstance* box = Box(c.spawner);
        EXPECT_EQ(Real(At(box).alarm[0]), 40) << c.spawner;
        CInstance* p = world.Create(120, 110, "obj_walker_player");
        for (int n = 1; n <= 3; ++n) {
            Perform(box, kAlarm, 0);
            EXPECT_EQ(Real(At(box).alarm[0]), 180) << c.spawner;
            const std::vector<CInstance*> made = All(c.enemy);
            ASSERT_EQ(made.size(), size_t(n)) << c.spawner;  // the earlier ones stay: no cap
            const double x = Real(At(made.back()).xstart);
            EXPECT_GE(x, 40 + 32) << c.spawner;
            EXPECT_LE(x, 40 + 320 - 32) << c.spawner;
            EXPECT_EQ(Real(At(made.back()).ystart), 20 - 32) << c.spawner;
        }
        bi::instance_destroy(Id(p));
        Perform(box, kAlarm, 0);
        EXPECT_EQ(Real(At(box).alarm[0]), 1) << c.spawner;  // no player: it looks again next step
        EXPECT_EQ(All(c.enemy).size(), 3u) << c.spawner;
        ClearAll();
        Clear({obj::obj_generator_roundlet, obj::obj_generator_fusebo, c.enemy});
    }
}

TEST_F(Spawner, OnlyThePlayersOriginCountsEdgesIncluded) {
    struct Case {
        double x, y;
        bool drops;
    } cases[] = {{100, 100, true}, {163, 131, true}, {164, 120, false}, {99, 120, false}, {130, 132, false}, {130, 99, false}};
    for (const Case& c : cases) {
        CInstance* box = Box("obj_generator_roundlet");
        world.Create(float(c.x), float(c.y), "obj_walker_player");
        Perform(box, kAlarm, 0);
        const std::string label = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(All(obj::obj_roundlet_parachute).size(), c.drops ? 1u : 0u) << label;
        EXPECT_EQ(Real(At(box).alarm[0]), c.drops ? 180 : 1) << label;
        ClearAll();
        Clear({obj::obj_generator_roundlet});
    }
}

// In play: nothing before step 40; the player walking in while it polls gets one the next step.
TEST_F(Spawner, InPlayItPollsUntilThePlayerComes) {
    CInstance* box = Box("obj_generator_roundlet");
    CInstance* p = world.Create(300, 110, "obj_walker_player");
    world.Step(60);
    EXPECT_EQ(All(obj::obj_roundlet_parachute).size(), 0u);
    EXPECT_EQ(Real(At(box).alarm[0]), 1);
    At(p).x = 120;
    world.Step(1);
    EXPECT_EQ(All(obj::obj_roundlet_parachute).size(), 1u);
    Clear({obj::obj_roundlet_parachute});  // what becomes of it is its own affair
    world.Step(179);
    EXPECT_EQ(All(obj::obj_roundlet_parachute).size(), 0u);
    world.Step(1);
    EXPECT_EQ(All(obj::obj_roundlet_parachute).size(), 1u);
}
