#include <cmath>

#include "IBuffer.h"
#include "Graphics_Texture.h"
#include "PhysicsParticles.h"
#include "Physics_ParticleDraw.h"
#include "PhysicsTestSupport.h"

namespace {

class PhysicsParticles : public PhysicsTest {
protected:
    PhysicsParticleSystem& P() { return world->Particles(); }
    // A box group of half extents (metres) at (x, y).
    int32_t BoxGroup(float x, float y, float hw, float hh, int32_t category = 0) {
        auto box = std::make_unique<b2PolygonShape>();
        box->SetAsBox(hw, hh);
        PhysicsParticleGroupDef& d = P().GroupDef();
        d.shape = std::move(box);
        d.polygon.clear();
        d.position.Set(x, y);
        d.category = category;
        return P().EndGroup();
    }
    void CheckRuns() {
        for (int32_t s = 0; s < P().SlotCount(); ++s) {
            const PhysicsParticleGroup* g = P().Group(s);
            if (!g) continue;
            EXPECT_GE(g->first, 0);
            EXPECT_LE(g->first + g->count, P().Count());
        }
    }
};

TEST_F(PhysicsParticles, DeletedParticlesCountUntilTheNextStep) {
    P().SetRadius(0.1f);
    for (int i = 0; i < 10; ++i) P().Create(0, b2Vec2(float(i), 0), b2Vec2(0, 0), 0, i % 2 ? 7 : 3);
    P().Delete(0);
    P().Delete(99);  // out of range: nothing
    b2PolygonShape box;
    box.SetAsBox(2.5f, 1);
    P().DeleteInShape(box, b2Transform(b2Vec2(7, 0), b2Rot(0)));  // 5 to 9
    EXPECT_EQ(P().Count(), 10);
    world->Step(60);
    ASSERT_EQ(P().Count(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(P().Positions()[size_t(i)].x, float(i + 1), 0.01f);
    P().SetFlagsByCategory(7, 64);
    EXPECT_EQ(P().Flags()[0], 64u);  // particle 1: category 7
    EXPECT_EQ(P().Flags()[1], 0u);   // particle 2: category 3
    P().SetFlagsByCategory(0, 8);
    for (uint32_t f : P().Flags()) EXPECT_EQ(f, 8u);
}

TEST_F(PhysicsParticles, GroupSlotsAreReusedAndRunsStayTogether) {
    P().SetRadius(0.05f);
    int32_t a = BoxGroup(0, 0, 0.5f, 0.5f);
    int32_t b = BoxGroup(5, 0, 0.5f, 0.5f);  // the same shape again
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(P().Group(a)->count, P().Group(b)->count);
    EXPECT_GT(P().Group(a)->count, 50);
    P().DeleteGroup(a);
    int32_t c = BoxGroup(-5, 0, 0.25f, 0.25f);
    EXPECT_EQ(c, 0);
    world->Step(60);
    CheckRuns();
    int32_t single = P().Create(0, b2Vec2(20, 0), b2Vec2(0, 0), 0, 0);
    EXPECT_GE(single, 0);
    int32_t countB = P().Group(b)->count, countC = P().Group(c)->count;
    P().JoinGroups(b, c);
    EXPECT_EQ(P().Group(c), nullptr);
    EXPECT_EQ(P().Group(b)->count, countB + countC);
    CheckRuns();
    // The slot array grows from n to (3n + 3) / 2: 0, 1, 3, 6; emptied slots are taken first.
    EXPECT_EQ(P().SlotCount(), 3);
    EXPECT_EQ(BoxGroup(10, 0, 0.2f, 0.2f), 0);
    EXPECT_EQ(BoxGroup(12, 0, 0.2f, 0.2f), 2);
    EXPECT_EQ(P().SlotCount(), 3);
    EXPECT_EQ(BoxGroup(14, 0, 0.2f, 0.2f), 3);
    EXPECT_EQ(P().SlotCount(), 6);
}

// Outlines the library's polygon set would stop on make no group.
TEST_F(PhysicsParticles, DegenerateGroupShapesMakeNoGroup) {
    PhysicsParticleGroupDef& d = P().GroupDef();
    EXPECT_EQ(P().EndGroup(), -1);  // no shape at all
    d.shape = std::make_unique<b2PolygonShape>();
    EXPECT_EQ(P().EndGroup(), -1);  // no points
    d.polygon = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(P().EndGroup(), -1);  // collinear
    d.polygon = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_GE(P().EndGroup(), 0);
    EXPECT_EQ(P().Count(), P().Group(0)->count);
}

TEST_F(PhysicsParticles, PolygonsTheLibraryCannotHullAreRefused) {
    const float nan = std::nanf("");
    const struct {
        const char* what;
        std::vector<b2Vec2> points;
        bool made;
    } cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"two welded into one", {{0, 0}, {1, 0}, {1.001f, 0}, {0, 0.0001f}}, false},
        {"on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 3}, {-1, 2}, {-1, 1}, {-0.5f, 0.2f}}, false},
    };
    for (const auto& c : cases) {
        b2PolygonShape shape;
        EXPECT_EQ(Physics_SetPolygon(&shape, c.points.data(), int32_t(c.points.size())), c.made) << c.what;
        EXPECT_EQ(shape.m_count, c.made ? 3 : 0) << c.what;
    }
}

TEST_F(PhysicsParticles, RecordsGoIntoABufferWhichKeepsItsPosition) {
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    buffer.Seek(BUFFER_SEEK_START, 4);
    P().WriteData(&buffer, 0, P().Count(), 31, world->Scale());
    EXPECT_EQ(buffer.m_usedSize, 0) << "an empty system writes nothing";
    // r 0x11, g 0x22, b 0x33, a 0x44.
    P().Create(5, b2Vec2(1, 2), b2Vec2(3, -4), 0x44332211u, 9);
    P().Create(6, b2Vec2(0, 0), b2Vec2(0, 0), 0, -2);
    P().WriteData(&buffer, 1, 2, 31, world->Scale());
    EXPECT_EQ(buffer.m_usedSize, 0) << "a range past the particles writes nothing";
    P().WriteData(&buffer, 0, 2, 31, world->Scale());
    EXPECT_EQ(buffer.m_position, 4);
    EXPECT_EQ(buffer.m_usedSize, 4 + 2 * 28);
    const struct {
        int32_t offset, type;
        double value;
    } items[] = {{4, BUFFER_U32, 5},    {8, BUFFER_F32, 10},          {12, BUFFER_F32, 20}, {16, BUFFER_F32, 30},
                 {20, BUFFER_F32, -40}, {24, BUFFER_U32, 0x44112233}, {28, BUFFER_S32, 9},  {32, BUFFER_U32, 6},
                 {56, BUFFER_S32, -2}};
    for (const auto& item : items) {
        RValue v;
        RValue_InitUndefined(&v);
        buffer.Peek(item.offset, item.type, &v);
        EXPECT_NEAR(RValue_AsReal(&v), item.value, 1e-4) << item.offset;
    }
    // Only the items asked for: position and category.
    buffer.Seek(BUFFER_SEEK_START, 0);
    P().WriteData(&buffer, 1, 1, 2 | 16, world->Scale());
    RValue v;
    RValue_InitUndefined(&v);
    buffer.Peek(8, BUFFER_S32, &v);
    EXPECT_EQ(RValue_AsReal(&v), -2);
}

TEST_F(PhysicsParticles, QuadsAreWrittenForTheParticlesTheFilterPasses) {
    // Scale 0.1: metres to pixels times 10.
    P().Create(0, b2Vec2(1, 2), b2Vec2(0, 0), 0x80112233u, 1);  // flags 0: every mask draws it
    P().Create(4, b2Vec2(3, 4), b2Vec2(0, 0), 0xFF000000u, 2);
    P().Create(8, b2Vec2(5, 6), b2Vec2(0, 0), 0xFF000000u, 2);
    const struct {
        uint32_t mask;
        int32_t category, count;
    } filters[] = {{4, 0, 2}, {0xFF, 2, 2}, {16, 0, 1}, {16, 2, 0}, {12, 0, 3}};
    for (const auto& f : filters)
        EXPECT_EQ(PhysicsParticle_CountMatching(P(), f.mask, f.category), f.count) << f.mask << "/" << f.category;

    const ParticleQuadShape shape{{-2, 6, 6, -2}, {-3, -3, 5, 5}, 0.25f, 0.5f, 0.75f, 1.0f};
    TexVertex v[12];
    int32_t next = 0;
    ASSERT_EQ(PhysicsParticle_FillQuads(P(), world->Scale(), 4, 0, shape, -7, v, 1, &next), 1);
    EXPECT_EQ(next, 1);
    // Top-left, top-right, bottom-right twice, bottom-left, top-left again.
    const float xs[] = {8, 16, 16, 16, 8, 8}, ys[] = {17, 17, 25, 25, 25, 17};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, xs[i], 1e-4) << i;
        EXPECT_NEAR(v[i].y, ys[i], 1e-4) << i;
        EXPECT_EQ(v[i].z, -7);
        EXPECT_EQ(v[i].colour, 0x80112233u);
    }
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[2].v, 1.0f);
    // The rest in a second request: particle 2 does not pass mask 4.
    EXPECT_EQ(PhysicsParticle_FillQuads(P(), world->Scale(), 4, 0, shape, 0, v, 5, &next), 1);
    EXPECT_EQ(next, 3);
    EXPECT_NEAR(v[0].x, 28, 1e-4);
    ParticleQuadShape tinted = shape;
    tinted.ownColour = false;
    tinted.colour = 0x7F0000FFu;
    next = 2;
    EXPECT_EQ(PhysicsParticle_FillQuads(P(), world->Scale(), 8, 0, tinted, 0, v, 2, &next), 1);
    EXPECT_EQ(v[3].colour, 0x7F0000FFu);
}

// Particles fall with the world's gravity, rest on bodies and push each other apart.
TEST_F(PhysicsParticles, ParticlesRestOnBodiesAndKeepApart) {
    world->SetGravity(0, 10);
    CInstance* floor = Make(0, 100, 0);  // 10 m down
    Bind(Box(100, 5, 0), floor);         // top at 9.5 m
    P().SetRadius(0.1f);
    for (int i = 0; i < 20; ++i) P().Create(0, b2Vec2(0.01f * float(i), 8), b2Vec2(0, 0), 0, 0);
    for (int n = 0; n < 180; ++n) world->Step(60);
    float lowest = 0;
    for (b2Vec2 p : P().Positions()) lowest = std::max(lowest, p.y);
    EXPECT_LE(lowest, 9.5f - 0.1f + 0.02f);
    EXPECT_GT(lowest, 9.0f);
    // Spread along the floor, not stacked in one point.
    float minX = 1e9f, maxX = -1e9f;
    for (b2Vec2 p : P().Positions()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GT(maxX - minX, 1.0f);
}

}  // namespace
