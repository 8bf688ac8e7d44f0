#include <cmath>
#include <limits>

#include "PhysicsTestSupport.h"

namespace {

using PhysicsFixtures = PhysicsTest;

const char kConcave[] = "ERROR: The polygon shape for fixture";

TEST_F(PhysicsFixtures, IdsCountUpAndAreNotReused) {
    int32_t a = PhysicsFixture_Create();
    int32_t b = PhysicsFixture_Create();
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(PhysicsFixture_Delete(a));
    EXPECT_FALSE(PhysicsFixture_Delete(a));
    EXPECT_EQ(PhysicsFixture_Create(), b + 1);
}

// Points run clockwise on screen (y down) and keep the outline convex; at most 8.
TEST_F(PhysicsFixtures, PolygonPointsAreChecked) {
    struct Case {
        const char* what;
        std::vector<b2Vec2> points;
        int32_t failsAt;  // index of the refused point, -1 for none
        bool concaveReport;
    } cases[] = {
        {"clockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, -1, false},
        {"anticlockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, 2, true},
        {"concave fourth point", {{0, 0}, {2, 0}, {2, 2}, {1.8f, 0.5f}}, 3, true},
        {"octagon then a ninth", {{2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {1.5f, 0.1f}}, 8, false},
    };
    for (const Case& c : cases) {
        CPhysicsFixture f;
        f.SetPolygon();
        for (size_t i = 0; i < c.points.size(); ++i) {
            bool added = false;
            std::string report = ReportOf([&] { added = f.AddPoint(c.points[i].x, c.points[i].y); });
            bool refused = !added || !report.empty();
            EXPECT_EQ(refused, int32_t(i) == c.failsAt) << c.what << " point " << i;
            EXPECT_EQ(report.find(kConcave) != std::string::npos, refused && c.concaveReport) << c.what << report;
        }
    }
}

TEST_F(PhysicsFixtures, AddingAPointNeedsAShapeWithPoints) {
    CPhysicsFixture f;
    EXPECT_EQ(ReportOf([&] { f.AddPoint(0, 0); }), "physics_fixture_add_point called without shape having been set");
    f.SetBox(1, 1);
    EXPECT_FALSE(f.AddPoint(0, 0));
    f.SetCircle(1);
    EXPECT_FALSE(f.AddPoint(0, 0));
    // A polygon after an edge starts from no points.
    f.SetEdge(0, 0, 1, 0);
    EXPECT_EQ(f.PointCount(), 2);
    f.SetPolygon();
    EXPECT_EQ(f.PointCount(), 0);
}

// Outlines the library would stop the process on are refused with a report instead, even while
// errors are trapped: never a library assertion.
TEST_F(PhysicsFixtures, UnusableOutlinesNeverReachTheLibrary) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool chain, loop;
        std::vector<b2Vec2> points;
        const char* report;
    } cases[] = {
        {"two-point polygon", false, false, {{0, 0}, {1, 0}}, "Too few vertices in polygon shape fixture for"},
        {"collinear polygon", false, false, {{0, 0}, {1, 0}, {2, 0}}, kConcave},
        {"welded polygon", false, false, {{0, 0}, {0.001f, 0}, {0, 0.001f}}, kConcave},
        {"one-point chain", true, false, {{0, 0}}, "Too few vertices in chain shape fixture for"},
        {"two-point loop", true, true, {{0, 0}, {1, 0}}, "Too few vertices in chain shape fixture for"},
        {"chain with a repeated point", true, false, {{0, 0}, {1, 0}, {1, 0}}, "Too few vertices in chain shape fixture for"},
        {"polygon with a NaN point", false, false, {{0, 0}, {1, 0}, {nan, 1}}, "Too few vertices in polygon shape fixture for"},
    };
    for (bool trapped : {false, true}) {
        for (const Case& c : cases) {
            g_ErrorsTrapped = false;
            CPhysicsFixture* f = PhysicsFixture_Find(PhysicsFixture_Create());
            if (c.chain) {
                f->SetChain(c.loop);
            } else {
                f->SetPolygon();
            }
            for (b2Vec2 p : c.points) f->AddPoint(p.x, p.y);
            CInstance* i = Make(0, 0, 0);
            g_ErrorsTrapped = trapped;
            int32_t id = 0;
            std::string report = ReportOf([&] { id = Bind(f, i); });
            if (!trapped) {
                EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ": " << report;
            }
            EXPECT_EQ(id, trapped ? -1 : 0) << c.what;
            EXPECT_EQ(Physics_ObjectOf(i), nullptr) << c.what;
        }
    }
}

TEST_F(PhysicsFixtures, ChainsAndLoopsBind) {
    for (bool loop : {false, true}) {
        CPhysicsFixture* f = PhysicsFixture_Find(PhysicsFixture_Create());
        f->SetChain(loop);
        for (b2Vec2 p : {b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(4, 4), b2Vec2(0, 4)}) EXPECT_TRUE(f->AddPoint(p.x, p.y));
        CInstance* i = Make(0, 0, 0);
        EXPECT_EQ(Bind(f, i), 0);
        // Binding twice rebuilds the chain from the points.
        EXPECT_EQ(Bind(f, i), 1);
        auto* shape = static_cast<const b2ChainShape*>(Physics_ObjectOf(i)->Body()->GetFixtureList()->GetShape());
        EXPECT_EQ(shape->m_count, loop ? 5 : 4);
    }
}

TEST_F(PhysicsFixtures, BodyTypeComesFromTheFirstFixture) {
    CPhysicsFixture* kinematic = Box(4, 4, 0);
    kinematic->SetKinematic();
    CInstance* i = Make(0, 0, 0);
    Bind(kinematic, i);
    Bind(Box(4, 4, 2), i);
    EXPECT_EQ(Physics_ObjectOf(i)->Body()->GetType(), b2_kinematicBody);
    CInstance* s = Make(0, 0, 0);
    Bind(Box(4, 4, 0), s);
    EXPECT_EQ(Physics_ObjectOf(s)->Body()->GetType(), b2_staticBody);
    // A moving static body becomes kinematic.
    Physics_ObjectOf(s)->SetLinearVelocity(b2Vec2(1, 0));
    EXPECT_EQ(Physics_ObjectOf(s)->Body()->GetType(), b2_kinematicBody);
}

// Mass data the library would abort on (inertia not above mass × |centre|²) is refused and the
// body keeps its mass.
TEST_F(PhysicsFixtures, MassPropertiesAreValidated) {
    CInstance* i = Make(0, 0, 0);
    Bind(Box(4, 4, 1), i);
    CPhysicsObject* o = Physics_ObjectOf(i);
    float mass = o->Body()->GetMass();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float mass, cx, cy, inertia;
        bool accepted;
    } cases[] = {{2, 0, 0, 1, true}, {2, 1, 0, 1, false}, {2, 1, 0, 2.5f, true}, {0, 1, 0, 0.5f, false}, {inf, 0, 0, 1, false}};
    for (const Case& c : cases) {
        std::string report = ReportOf([&] { o->SetMassProperties(c.mass, b2Vec2(c.cx, c.cy), c.inertia); });
        EXPECT_EQ(report.empty(), c.accepted) << c.mass << " " << c.cx << " " << c.inertia;
        if (c.accepted) mass = c.mass;
        EXPECT_FLOAT_EQ(o->Body()->GetMass(), mass);
    }
}

// Values the library checks with assertions are made safe before they reach it.
TEST_F(PhysicsFixtures, UnsafeValuesNeverReachTheLibrary) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CPhysicsFixture* f = Box(4, 4, 1);
    f->SetLinearDamping(-3);
    f->SetAngularDamping(-1);
    f->SetDensity(-2);
    EXPECT_EQ(f->Density(), 0);
    f->SetDensity(1);
    CInstance* i = Make(0, 0, 0);
    Bind(f, i);
    b2Body* body = Physics_ObjectOf(i)->Body();
    EXPECT_EQ(body->GetLinearDamping(), 0);
    EXPECT_EQ(body->GetAngularDamping(), 0);
    // Not-a-number positions, velocities and forces leave the body as it was.
    CPhysicsObject* o = Physics_ObjectOf(i);
    o->SetPosition(b2Vec2(nan, 0));
    o->SetLinearVelocity(b2Vec2(0, nan));
    o->ApplyForce(b2Vec2(0, 0), b2Vec2(nan, 1));
    o->SetRotation(nan);
    EXPECT_TRUE(body->GetPosition().IsValid());
    EXPECT_TRUE(body->GetLinearVelocity().IsValid());
    EXPECT_TRUE(std::isfinite(body->GetAngle()));
    // An instance standing at no number gets no body.
    CInstance* lost = Make(nan, 0, 0);
    EXPECT_NE(ReportOf([&] { Bind(Box(4, 4, 1), lost); }), "");
    EXPECT_EQ(Physics_ObjectOf(lost), nullptr);
    // Degenerate sizes still give the library a shape with area.
    CPhysicsFixture* flat = PhysicsFixture_Find(PhysicsFixture_Create());
    flat->SetBox(0, 0);
    flat->SetDensity(1);
    CInstance* j = Make(0, 0, 0);
    EXPECT_EQ(Bind(flat, j), 0);
    EXPECT_GT(Physics_ObjectOf(j)->Body()->GetMass(), 0);
    world->Step(60);
}

TEST_F(PhysicsFixtures, OverlapTestPlacesTheBody) {
    CInstance* a = Make(0, 0, 0);
    CInstance* b = Make(100, 0, 0);
    Bind(Box(4, 4, 1), a);
    Bind(Box(4, 4, 1), b);
    CPhysicsObject* oa = Physics_ObjectOf(a);
    EXPECT_FALSE(PhysicsObject_TestOverlap(oa, oa->Body()->GetPosition(), 0, Physics_ObjectOf(b)));
    EXPECT_TRUE(PhysicsObject_TestOverlap(oa, b2Vec2(9.5f, 0), 0, Physics_ObjectOf(b)));
    EXPECT_FALSE(PhysicsObject_TestOverlap(oa, b2Vec2(9.5f, 0), 0, nullptr));
}

}  // namespace
