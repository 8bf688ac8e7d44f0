#include "Code_Record.h"
#include "Code_Services.h"
#include "TestWorld.h"
#include "WorldGame.h"

#include <gtest/gtest.h>

namespace {

std::vector<WorldObject> Objects() {
    return {WorldObject{"obj_hero"}, WorldObject{"obj_item"}, WorldObject{"obj_coin", "obj_item"}};
}

}  // namespace

TEST(TestWorld, BootsCreatesRunsEventsAndSteps) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(Object_Count(), 4);
    CInstance* hero = world.Create(5, 6, "obj_hero");
    ASSERT_NE(hero->m_object, nullptr);
    EXPECT_STREQ(Runtime_ObjectName(hero->m_objectIndex), "obj_hero");  // the name error reports show
    ASSERT_NE(hero->m_object->FindEvent(0, 0), nullptr) << world.Log();
    ASSERT_NE(hero->m_object->FindEvent(0, 0)->code, nullptr);
    ASSERT_NE(hero->m_object->FindEvent(0, 0)->code->m_entry, nullptr);
    EXPECT_EQ(world.Get(hero, v::hp).Real(), 3);
    EXPECT_EQ(world.Global(v::score).Real(), 0);
    EXPECT_FLOAT_EQ(hero->m_imageXScale, 2);
    EXPECT_TRUE(hero->m_instFlags & INSTANCE_BBOX_DIRTY);

    world.RunEvent(hero, EVENT_STEP, 0);
    world.RunEvent(hero, EVENT_STEP, 0);
    EXPECT_FLOAT_EQ(hero->m_x, 9);
    EXPECT_EQ(world.Get(hero, v::hp).Real(), 1);

    CInstance* a = world.Create(0, 0, "obj_coin");
    CInstance* b = world.Create(0, 0, "obj_coin");
    EXPECT_EQ(world.Get(a, v::value).Real(), 10);  // the parent's Create, inherited
    EXPECT_EQ(world.Get(a, v::taken).Truthy(), false);
    world.RunEvent(hero, EVENT_OTHER, 10);
    EXPECT_TRUE(world.Get(a, v::taken).Truthy());
    EXPECT_TRUE(world.Get(b, v::taken).Truthy());
    EXPECT_FALSE(b->m_instFlags & INSTANCE_VISIBLE);
    EXPECT_EQ(world.Global(v::score).Real(), 2);
    EXPECT_EQ(g_CurrentSelf, nullptr);  // every frame closed

    world.Step(3);
    EXPECT_EQ(world.FramesRun(), 3);
    world.Step(2);
    EXPECT_EQ(world.FramesRun(), 5);
}

TEST(TestWorld, TwoWorldsInOneProcess) {
    for (int round = 0; round < 2; ++round) {
        TestWorld world(Objects());
        ASSERT_TRUE(world.Boot()) << world.Log();
        CInstance* hero = world.Create(0, 0, "obj_hero");
        EXPECT_EQ(Instance_Count(), 1);
        EXPECT_EQ(world.Get(hero, v::hp).Real(), 3);
    }
}
