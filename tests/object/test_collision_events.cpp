// Collision events end to end: instances of a booted runner enter the collision index through
// their boxes, and the frame loop's collision phase runs the events written through the façade.
#include "CollisionGame.h"
#include "CollisionIndex.h"
#include "Object_Collision.h"
#include "Runner_Services.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kBlockSprite = 0;

// Sprite 0: a 16 x 16 rectangle with its origin at the top left.
bool BlockSprite(int32_t sprite, CollisionSpriteInfo* out) {
    if (sprite != kBlockSprite) return false;
    *out = CollisionSpriteInfo{1, 0, 0, 15, 15, 0, 0, 0, false, {}};
    return true;
}

class CollisionWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Collisions() = CollisionLog{};
        Collision_SpriteServices().spriteInfo = BlockSprite;
        WorldObject wall{"obj_wall"};
        wall.solid = true;
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, wall});
        ASSERT_TRUE(world->Boot()) << world->Log();
    }
    void TearDown() override {
        world.reset();
        Collision_SpriteServices().spriteInfo = nullptr;
    }
    CInstance* Block(float x, float y, const char* object) {
        CInstance* i = world->Create(x, y, object);
        i->SetSpriteIndex(kBlockSprite);
        return i;
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(CollisionWorld, OverlappingInstancesRunTheCollisionEventOncePerStep) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(8, 8, "obj_target");
    world->Step(3);
    EXPECT_EQ(Collisions().hits, 3);
    EXPECT_EQ(Collisions().lastOther, target->m_id);
    EXPECT_EQ(hitter->m_bboxRight, 16);

    // Apart: the contact ends with the next phase.
    target->SetPosition(100, 100);
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 3);
}

TEST_F(CollisionWorld, BoxesThatOnlyTouchDoNotCollide) {
    Block(0, 0, "obj_hitter");
    Block(16, 0, "obj_target");
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 0);
}

TEST_F(CollisionWorld, AnInstanceWithoutASpriteHasAPointBoxAndNeverCollides) {
    CInstance* hitter = world->Create(5, 6, "obj_hitter");
    Block(0, 0, "obj_target");
    world->Step(1);
    EXPECT_EQ(Collisions().hits, 0);
    EXPECT_EQ(hitter->m_bboxLeft, 5);
    EXPECT_EQ(hitter->m_bboxBottom, 6);
}

TEST_F(CollisionWorld, ASolidIsNotEnteredTheMoverGoesBackToItsPreviousPosition) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    Block(20, 0, "obj_wall");
    world->Step(1);
    Collisions().push = 10;  // into the wall
    world->Step(1);
    EXPECT_EQ(Collisions().wallHits, 1);
    EXPECT_EQ(hitter->m_x, 0);
}

TEST_F(CollisionWorld, ADestroyedInstanceLeavesTheIndex) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    world->Step(1);
    ASSERT_TRUE(hitter->m_instFlags & INSTANCE_IN_COLLISION_INDEX);
    int before = Collision_Index().Tree()->Count();
    hitter->RemoveFromCollisionTree();
    EXPECT_EQ(Collision_Index().Tree()->Count(), before - 1);
    EXPECT_FALSE(hitter->m_instFlags & INSTANCE_IN_COLLISION_INDEX);
}

}  // namespace
