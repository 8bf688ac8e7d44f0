// The physics built-ins end to end: a booted runner whose room gets a world from script code,
// bodies bound by the objects' own events, and collision events raised by the world's contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "Code_Error.h"
#include "Object_Class.h"
#include "PhysicsGame.h"
#include "PhysicsJoint.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"
#include "TestWorld.h"

namespace {

class PhysicsGameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Physics() = PhysicsLog{};
        world = std::make_unique<TestWorld>(
            std::vector<WorldObject>{WorldObject{"obj_ball"}, WorldObject{"obj_floor"}, WorldObject{"obj_ghost"}});
        ASSERT_TRUE(world->Boot()) << world->Log();
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(PhysicsGameWorld, BodiesFallLandAndRaiseCollisionEvents) {
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);  // makes the world, binds the ball
    EXPECT_EQ(Physics().fixture, 0);
    CInstance* floor = world->Create(100, 100, "obj_floor");
    world->RunEvent(floor, 7, 10);
    CInstance* ghost = world->Create(130, 40, "obj_ghost");
    world->RunEvent(ghost, 7, 10);
    world->Step(120);
    // The ball rests on the floor's top (92) by its radius (8); the ghost, which has no
    // collision event with the floor, fell through it.
    EXPECT_NEAR(ball->m_y, 84, 0.5f);
    EXPECT_GT(Physics().hits, 10);  // until the resting ball falls asleep
    EXPECT_GE(Physics().points, 1);
    EXPECT_GT(ghost->m_y, 200);
    EXPECT_NEAR(floor->m_y, 100, 1e-4);
}

TEST_F(PhysicsGameWorld, InstancesAndRoomsTakeTheirBodiesAndJointsAlong) {
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);
    CInstance* floor = world->Create(100, 100, "obj_floor");
    world->RunEvent(floor, 7, 10);
    world->RunEvent(ball, 7, 11);
    ASSERT_GT(Physics().joint, 0);
    CPhysicsWorld* physics = PhysicsWorld_Current();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->World().GetJointCount(), 1);
    // The joint goes with the body of the destroyed ball at the next step.
    ball->m_instFlags |= INSTANCE_DESTROYED;
    world->Step(1);
    EXPECT_EQ(PhysicsJoint_Find(int32_t(Physics().joint)), nullptr);
    EXPECT_EQ(physics->World().GetBodyCount(), 1);
    // Shutting down frees the room and its world with the floor still holding a body.
}

TEST_F(PhysicsGameWorld, BindingWithoutAWorldIsReported) {
    CInstance* floor = world->Create(100, 100, "obj_floor");
    try {
        world->RunEvent(floor, 7, 10);
        ADD_FAILURE() << "no report";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.what()).find("The current room does not have a physics world representation"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
