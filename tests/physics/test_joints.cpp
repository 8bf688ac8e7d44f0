#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsJoint.h"
#include "PhysicsTestSupport.h"

namespace {

class PhysicsJoints : public PhysicsTest {
protected:
    CPhysicsObject* Body(float x, float y, float density) {
        CInstance* i = Make(x, y, 0);
        Bind(Box(2, 2, density), i);
        return Physics_ObjectOf(i);
    }
    float Distance(CPhysicsObject* a, CPhysicsObject* b) const {
        return b2Distance(a->Body()->GetPosition(), b->Body()->GetPosition()) / world->Scale();
    }
};

TEST_F(PhysicsJoints, DistanceJointKeepsItsRestLength) {
    CPhysicsObject* a = Body(0, 0, 0);
    CPhysicsObject* b = Body(50, 0, 1);
    int32_t id = PhysicsJoint_Distance(a, b, b2Vec2(0, 0), b2Vec2(50, 0), false);
    CPhysicsJoint* j = PhysicsJoint_Find(id);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 15), 50);
    EXPECT_EQ(PhysicsJoint_GetValue(j, 7), 0);  // no motor on a distance joint
    PhysicsJoint_SetValue(j, 15, 5);            // metres
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 15), 50);
    world->SetGravity(0, 10);
    for (int n = 0; n < 60; ++n) world->Step(60);
    EXPECT_NEAR(Distance(a, b), 50, 0.5f);
}

// Frequency and ratio are kept as given; the library gets the stiffness they make.
TEST_F(PhysicsJoints, FrequencyBecomesStiffness) {
    CPhysicsObject* a = Body(0, 0, 0);
    CPhysicsObject* b = Body(0, 50, 1);
    CPhysicsJoint* j = PhysicsJoint_Find(PhysicsJoint_Distance(a, b, b2Vec2(0, 0), b2Vec2(0, 50), false));
    auto* d = static_cast<b2DistanceJoint*>(j->joint);
    EXPECT_EQ(d->GetStiffness(), 0);
    PhysicsJoint_SetValue(j, 18, 0.5f);
    PhysicsJoint_SetValue(j, 17, 1);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 18), 0.5f);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 17), 1);
    float stiffness, damping;
    b2LinearStiffness(stiffness, damping, 0.5f, 1, a->Body(), b->Body());
    EXPECT_FLOAT_EQ(d->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(d->GetDamping(), damping);
    // A hanging spring of 0.5 Hz stretches by g / ω² ≈ 1 m (10 pixels); a rigid joint would not.
    world->SetGravity(0, 10);
    for (int n = 0; n < 240; ++n) world->Step(60);
    EXPECT_NEAR(Distance(a, b), 60, 1.5f);

    CPhysicsObject* c = Body(200, 0, 0);
    CPhysicsObject* e = Body(200, 30, 1);
    CPhysicsJoint* weld = PhysicsJoint_Find(PhysicsJoint_Weld(c, e, b2Vec2(200, 15), 0, 3, 0.2f, false));
    b2AngularStiffness(stiffness, damping, 3, 0.2f, c->Body(), e->Body());
    EXPECT_FLOAT_EQ(static_cast<b2WeldJoint*>(weld->joint)->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(weld, 18), 3);
}

// A rope holds at most its length and never pushes the bodies apart.
TEST_F(PhysicsJoints, RopeIsADistanceJointWithAMaximumLength) {
    CPhysicsObject* a = Body(0, 0, 0);
    CPhysicsObject* b = Body(0, 10, 1);
    CPhysicsJoint* j = PhysicsJoint_Find(PhysicsJoint_Rope(a, b, b2Vec2(0, 0), b2Vec2(0, 10), 30, false));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->joint->GetType(), e_distanceJoint);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 22), 30);
    EXPECT_EQ(PhysicsJoint_GetValue(j, 15), 0);  // rest length belongs to distance joints
    world->SetGravity(0, 10);
    world->Step(60);
    // Slack: free fall at first.
    EXPECT_NEAR(b->Body()->GetLinearVelocity().y, 10.0f / 60, 1e-3);
    for (int n = 0; n < 120; ++n) world->Step(60);
    EXPECT_NEAR(Distance(a, b), 30, 0.5f);
    PhysicsJoint_SetValue(j, 22, 4);  // metres
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(j, 22), 40);
}

TEST_F(PhysicsJoints, RevoluteLimitsStayOrdered) {
    CPhysicsObject* a = Body(0, 0, 0);
    CPhysicsObject* b = Body(10, 0, 1);
    CPhysicsJoint* j =
        PhysicsJoint_Find(PhysicsJoint_Revolute(a, b, b2Vec2(5, 0), {true, -45, 45}, {false, 0, 0}, false));
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 19), -45, 1e-4);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 20), 45, 1e-4);
    EXPECT_EQ(PhysicsJoint_GetValue(j, 21), 1);
    PhysicsJoint_SetValue(j, 20, 30);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 19), -45, 1e-4);
    // Limits that would cross meet instead of reaching the library's check.
    PhysicsJoint_SetValue(j, 20, -60);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 19), -60, 1e-4);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 20), -60, 1e-4);
    PhysicsJoint_SetValue(j, 19, 10);
    EXPECT_NEAR(PhysicsJoint_GetValue(j, 20), 10, 1e-4);
    PhysicsJoint_SetValue(j, 7, 2);
    EXPECT_EQ(PhysicsJoint_GetValue(j, 7), 2);
    world->Step(60);
}

// Every value the library would stop the process on is refused with a report; nothing is made.
TEST_F(PhysicsJoints, UnusableValuesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CPhysicsObject* a = Body(0, 0, 0);
    CPhysicsObject* b = Body(10, 40, 1);
    struct Case {
        const char* what;
        std::function<int32_t()> make;
    } cases[] = {
        {"revolute limits crossing", [&] { return PhysicsJoint_Revolute(a, b, {5, 0}, {true, 45, -45}, {}, false); }},
        {"prismatic limits crossing", [&] { return PhysicsJoint_Prismatic(a, b, {5, 0}, {1, 0}, {true, 10, -10}, {}, false); }},
        {"prismatic without axis", [&] { return PhysicsJoint_Prismatic(a, b, {5, 0}, {0, 0}, {}, {}, false); }},
        {"pulley ratio zero", [&] { return PhysicsJoint_Pulley(a, b, {0, -50}, {10, -50}, {0, 0}, {0, 0}, 0, false); }},
        {"pulley with no rope", [&] { return PhysicsJoint_Pulley(a, b, {0, 0}, {10, -50}, {0, 0}, {0, 0}, 1, false); }},
        {"friction with negative force", [&] { return PhysicsJoint_Friction(a, b, {5, 0}, -1, 1, false); }},
        {"friction with negative torque", [&] { return PhysicsJoint_Friction(a, b, {5, 0}, 1, -1, false); }},
        {"negative motor torque", [&] { return PhysicsJoint_Revolute(a, b, {5, 0}, {}, {true, -3, 1}, false); }},
        {"wheel with negative damping", [&] { return PhysicsJoint_Wheel(a, b, {5, 0}, {0, 1}, {}, 4, -1, false); }},
        {"weld with negative frequency", [&] { return PhysicsJoint_Weld(a, b, {5, 0}, 0, -2, 0, false); }},
        {"anchor not a number", [&] { return PhysicsJoint_Distance(a, b, {nan, 0}, {0, 0}, false); }},
        {"body to itself", [&] { return PhysicsJoint_Distance(a, a, {0, 0}, {1, 0}, false); }},
    };
    for (const Case& c : cases) {
        int32_t id = 0;
        std::string report = ReportOf([&] { id = c.make(); });
        EXPECT_NE(report, "") << c.what;
        g_ErrorsTrapped = true;
        EXPECT_EQ(c.make(), -1) << c.what;
        g_ErrorsTrapped = false;
    }
    EXPECT_EQ(world->World().GetJointCount(), 0);
    // Setters clamp what the library would refuse.
    CPhysicsJoint* f = PhysicsJoint_Find(PhysicsJoint_Friction(a, b, {5, 0}, 1, 1, false));
    PhysicsJoint_SetValue(f, 24, -5);
    PhysicsJoint_SetValue(f, 23, -5);
    EXPECT_EQ(PhysicsJoint_GetValue(f, 24), 0);
    EXPECT_EQ(PhysicsJoint_GetValue(f, 23), 0);
    world->Step(60);
}

// Gears couple revolute and prismatic joints only, and go before the joints they couple.
TEST_F(PhysicsJoints, GearsGoWithTheirJoints) {
    CPhysicsObject* ground = Body(0, 0, 0);
    CPhysicsObject* a = Body(20, 0, 1);
    CPhysicsObject* b = Body(40, 0, 1);
    int32_t r1 = PhysicsJoint_Revolute(ground, a, {20, 0}, {}, {}, false);
    int32_t r2 = PhysicsJoint_Revolute(ground, b, {40, 0}, {}, {}, false);
    int32_t d = PhysicsJoint_Distance(a, b, {20, 0}, {40, 0}, false);
    EXPECT_EQ(PhysicsJoint_Gear(a, b, PhysicsJoint_Find(r1), PhysicsJoint_Find(d), 1), -1);
    int32_t gear = PhysicsJoint_Gear(a, b, PhysicsJoint_Find(r1), PhysicsJoint_Find(r2), 2);
    ASSERT_GT(gear, 0);
    a->ApplyAngularImpulse(0.01f);
    world->Step(60);
    EXPECT_NEAR(b->Body()->GetAngularVelocity(), -a->Body()->GetAngularVelocity() / 2, 1e-3);
    EXPECT_TRUE(PhysicsJoint_Delete(r1));
    EXPECT_EQ(PhysicsJoint_Find(gear), nullptr);
    EXPECT_FALSE(PhysicsJoint_Delete(r1));
    world->Step(60);
    // A body going takes its joints (and their gears) with it.
    int32_t r3 = PhysicsJoint_Revolute(ground, a, {20, 0}, {}, {}, false);
    int32_t gear2 = PhysicsJoint_Gear(a, b, PhysicsJoint_Find(r3), PhysicsJoint_Find(r2), 1);
    ASSERT_GT(gear2, gear);
    Instance_Services().physicsRelease(instances[1]);
    EXPECT_EQ(PhysicsJoint_Find(r3), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(gear2), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(d), nullptr);
    EXPECT_NE(PhysicsJoint_Find(r2), nullptr);
    world->Step(60);
    // The world going forgets the rest.
    world.reset();
    EXPECT_EQ(PhysicsJoint_Find(r2), nullptr);
}

}  // namespace
