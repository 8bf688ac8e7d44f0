#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Console.h"
#include "PhysicsTestSupport.h"

namespace {

using PhysicsWorld = PhysicsTest;

// One frame of 1/60 s, however it is cut: the falling body's speed is gravity × 1/60 each time.
TEST_F(PhysicsWorld, SubStepsCoverOneFrame) {
    struct Case {
        int32_t updateSpeed;
        float expectedVy;  // metres per second after one frame at 60 frames per second
    } cases[] = {{60, 10.0f / 60}, {90, 10.0f / 60}, {30, 10.0f / 60}, {0, 0}};
    for (const Case& c : cases) {
        world = std::make_unique<CPhysicsWorld>(0.1f, c.updateSpeed);
        CInstance* ball = Make(100, 100, 0);
        Bind(Box(4, 4, 1), ball);
        world->Step(60);
        b2Body* body = Physics_ObjectOf(ball)->Body();
        EXPECT_NEAR(body->GetLinearVelocity().y, c.expectedVy, 1e-4) << c.updateSpeed;
        // The instance follows its body (pixels = metres ÷ scale).
        EXPECT_FLOAT_EQ(ball->m_y, body->GetPosition().y / 0.1f) << c.updateSpeed;
    }
    // A frame rate of 0 does nothing at all.
    CInstance* still = Make(0, 0, 0);
    Bind(Box(4, 4, 1), still);
    world->SetUpdateSpeed(60);
    world->Step(0);
    EXPECT_EQ(Physics_ObjectOf(still)->Body()->GetLinearVelocity().y, 0);
}

TEST_F(PhysicsWorld, InstanceTakesBodyAngleAndOffset) {
    CInstance* i = Make(50, 50, 0);
    world->BindFixture(Box(4, 4, 1), i, 10, 0, true);
    CPhysicsObject* o = Physics_ObjectOf(i);
    // With the instance offset the body origin lies at the offset's opposite.
    EXPECT_NEAR(o->Body()->GetPosition().x, 4.0f, 1e-5);
    o->SetRotation(90);
    world->SetUpdateSpeed(0);
    world->Step(60);
    // Offset (10, 0) turned by 90 degrees clockwise on screen is (0, 10).
    EXPECT_NEAR(i->m_x, 40, 1e-3);
    EXPECT_NEAR(i->m_y, 60, 1e-3);
    EXPECT_NEAR(i->m_imageAngle, -90, 1e-3);
}

// Objects touch only where a collision event exists, or through a shared positive group; the
// decision is on 32 bits, so categories beyond the sixteenth still meet their partners.
TEST_F(PhysicsWorld, CategoriesDecideWhichBodiesTouch) {
    // Twenty other objects take slots 0 to 19 first.
    for (int32_t o = 0; o < 10; ++o) pairs.push_back({100 + o, 200 + o});
    for (int32_t o = 0; o < 10; ++o) {
        world->AssignCollisionCategory(100 + o);
        world->AssignCollisionCategory(200 + o);
    }
    pairs.push_back({1, 2});
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(5, 0, 2);   // overlaps a: partners
    CInstance* c = Make(-5, 0, 3);  // overlaps a: no event between them
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 1), b);
    Bind(Box(4, 4, 1), c);
    EXPECT_EQ(Physics_ObjectOf(a)->CategorySlot(), 20);
    EXPECT_EQ(world->Category(20).category, 1u << 20);
    world->Step(60);
    EXPECT_EQ(EventsBetween(a, b), 2);
    EXPECT_EQ(EventsBetween(a, c), 0);
    EXPECT_EQ(EventsBetween(b, c), 0);

    // A shared positive group lets c meet a after all.
    events.clear();
    CPhysicsFixture* grouped = Box(4, 4, 1);
    grouped->SetGroup(3);
    CInstance* d = Make(-5, 0, 4);
    CInstance* e = Make(-5, 2, 5);
    Bind(grouped, d);
    Bind(grouped, e);
    world->Step(60);
    EXPECT_EQ(EventsBetween(d, e), 2);
}

TEST_F(PhysicsWorld, ThirtyThirdCategoryIsReported) {
    for (int32_t o = 0; o < 33; ++o) pairs.push_back({o, 500});
    for (int32_t o = 0; o < 31; ++o) EXPECT_GE(world->AssignCollisionCategory(o), 0);
    EXPECT_GE(world->AssignCollisionCategory(500), 0);
    std::string report = ReportOf([&] { world->AssignCollisionCategory(31); });
    EXPECT_EQ(report.find("Unable to assign a collision category for object"), 0u) << report;
    g_ErrorsTrapped = true;
    CInstance* i = Make(0, 0, 32);
    EXPECT_EQ(Bind(Box(4, 4, 1), i), 0);
    EXPECT_EQ(Physics_ObjectOf(i)->CategorySlot(), -1);
    EXPECT_EQ(Physics_FilterOf(Physics_ObjectOf(i)->Body()->GetFixtureList())->mask, 0u);
}

// A pair resting in contact over three sub-steps: one record, three manifolds, one event each way.
TEST_F(PhysicsWorld, OneRecordPerPairPerFrame) {
    pairs.push_back({1, 2});
    world->SetGravity(0, 10);
    world->SetUpdateSpeed(180);
    CInstance* box = Make(0, 0, 1);
    CInstance* floor = Make(0, 8, 2);
    Bind(Box(4, 4, 1), box);
    Bind(Box(40, 4, 0), floor);
    world->Step(60);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].self, box);
    EXPECT_EQ(events[1].self, floor);
    // Two points per box-on-box manifold, three manifolds.
    EXPECT_EQ(events[0].points, 6);
    // Outside events nothing is current.
    EXPECT_EQ(world->GetContactPointCount(box), 0);
    float x, y;
    EXPECT_FALSE(world->GetContactPoint(box, 0, &x, &y));
}

TEST_F(PhysicsWorld, ContactPointsAndNormalsNumberAcrossManifolds) {
    pairs.push_back({1, 2});
    world->SetUpdateSpeed(120);
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(0, 7, 2);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 0), b);
    static float s_points[4][2];
    static float s_normal[2];
    static bool s_past;
    onCollision = [](CInstance* self, CInstance*) {
        PhysicsTest* t = Current();
        if (self != t->instances[0]) return;
        for (int n = 0; n < 4; ++n) EXPECT_TRUE(t->world->GetContactPoint(self, n, &s_points[n][0], &s_points[n][1]));
        float x, y;
        s_past = t->world->GetContactPoint(self, 4, &x, &y);
        EXPECT_TRUE(t->world->GetContactNormal(self, 3, &s_normal[0], &s_normal[1]));
    };
    world->Step(60);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].points, 4);
    EXPECT_FALSE(s_past);
    // The shared edge lies between the two boxes, around y = 3.5 pixels.
    for (auto& p : s_points) EXPECT_NEAR(p[1], 3.5f, 0.6f);
    EXPECT_NEAR(std::fabs(s_normal[1]), 1.0f, 1e-4);
}

TEST_F(PhysicsWorld, NinthManifoldIsDroppedWithWarning) {
    struct Capture : tagIConsole {
        bool Init() override { return true; }
        const char* Output(const char* format, ...) override {
            char line[1024];
            va_list args;
            va_start(args, format);
            std::vsnprintf(line, sizeof line, format, args);
            va_end(args);
            text += line;
            return nullptr;
        }
        std::string text;
    } capture;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &capture;
    pairs.push_back({1, 2});
    world->SetUpdateSpeed(600);
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(0, 7, 2);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 0), b);
    world->Step(60);
    g_DebugConsole = saved;
    EXPECT_NE(capture.text.find("WARNING: Too many manifolds in collision\n"), std::string::npos);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].points, 16);
}

TEST_F(PhysicsWorld, SensorReportsOnlyTheStartOfAnOverlap) {
    pairs.push_back({1, 2});
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(2, 0, 2);
    CPhysicsFixture* sensor = Box(4, 4, 0);
    sensor->SetSensor(true);
    Bind(sensor, a);
    Bind(Box(4, 4, 1), b);
    world->Step(60);
    EXPECT_EQ(EventsBetween(a, b), 2);
    events.clear();
    world->Step(60);
    world->Step(60);
    EXPECT_TRUE(events.empty());
}

// Removing a fixture in an event blanks it in the records still waiting: they are skipped (the
// other side of the running pair still gets its event, with no contact points left).
TEST_F(PhysicsWorld, RemovedFixtureLeavesNoEvents) {
    pairs.push_back({1, 2});
    pairs.push_back({1, 3});
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(7, 0, 2);
    CInstance* c = Make(-7, 0, 3);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 0), b);
    Bind(Box(4, 4, 0), c);
    onCollision = [](CInstance* self, CInstance*) {
        if (self == Current()->instances[0]) Physics_ObjectOf(self)->RemoveFixture(0);
    };
    world->Step(60);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].other, events[1].self);
    EXPECT_EQ(events[1].points, 0);
    EXPECT_EQ(Physics_ObjectOf(a)->FindFixture(0), nullptr);
}

// A destroyed instance gets no more events, and its body goes at the start of the next step.
TEST_F(PhysicsWorld, DestroyedInstanceLosesItsBody) {
    pairs.push_back({1, 2});
    CInstance* a = Make(0, 0, 1);
    CInstance* b = Make(7, 0, 2);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 0), b);
    onCollision = [](CInstance* self, CInstance*) { self->m_instFlags |= INSTANCE_DESTROYED; };
    world->Step(60);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(world->World().GetBodyCount(), 2);
    world->Step(60);
    EXPECT_EQ(Physics_ObjectOf(a), nullptr);
    EXPECT_EQ(world->World().GetBodyCount(), 1);
}

TEST_F(PhysicsWorld, GravityWakesOnlyWhenNotZero) {
    CInstance* i = Make(0, 0, 0);
    Bind(Box(4, 4, 1), i);
    b2Body* body = Physics_ObjectOf(i)->Body();
    body->SetAwake(false);
    world->SetGravity(0, 0);
    EXPECT_FALSE(body->IsAwake());
    world->SetGravity(0, 5);
    EXPECT_TRUE(body->IsAwake());
}

// Instances freed while their world lives, and a world freed while its instances live.
TEST_F(PhysicsWorld, EitherSideMayGoFirst) {
    CInstance* a = Make(0, 0, 0);
    CInstance* b = Make(20, 0, 0);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 1), b);
    delete a;
    instances.erase(instances.begin());
    EXPECT_EQ(world->World().GetBodyCount(), 1);
    world.reset();
    EXPECT_EQ(Physics_ObjectOf(b), nullptr);
}

}  // namespace
