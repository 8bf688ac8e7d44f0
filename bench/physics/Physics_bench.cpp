// One world step with 500 awake bodies resting on each other in a pile, through our world
// (contact filter on 32-bit categories, contact records, instance sync, collision events to an
// empty handler) against the bare library world stepping the same pile with its own filter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Object_Class.h"
#include "PhysicsFixture_Class.h"
#include "PhysicsObject.h"
#include "PhysicsParticles.h"
#include "PhysicsWorld_Class.h"

namespace {

constexpr int kBodies = 500;
constexpr int kColumns = 25;

void Partners(int32_t object, void (*visit)(int32_t, void*), void* context) { visit(object, context); }
void NoEvent(CInstance*, CInstance*) {}

// Boxes 8 pixels wide stacked in 25 columns of 20 on a floor, settled for two seconds.
struct Pile {
    Pile() {
        Physics_Services().partners = Partners;
        Physics_Services().collision = NoEvent;
        world = std::make_unique<CPhysicsWorld>(0.1f, 60);
        world->SetGravity(0, 10);
        world->World().SetAllowSleeping(false);  // every contact is solved every step
        CPhysicsFixture* floor = PhysicsFixture_Find(PhysicsFixture_Create());
        floor->SetBox(30, 0.5f);
        CPhysicsFixture* box = PhysicsFixture_Find(PhysicsFixture_Create());
        box->SetBox(0.4f, 0.4f);
        box->SetDensity(1);
        instances.push_back(new CInstance(100, 200, 1, 0, false));
        world->BindFixture(floor, instances.back(), 0, 0, false);
        for (int i = 0; i < kBodies; ++i) {
            instances.push_back(new CInstance(float(i % kColumns) * 8.5f - 100, 190 - float(i / kColumns) * 8.2f,
                                              2 + i, 0, false));
            world->BindFixture(box, instances.back(), 0, 0, false);
        }
        for (int n = 0; n < 120; ++n) world->Step(60);
    }
    ~Pile() {
        world.reset();
        for (CInstance* i : instances) delete i;
        PhysicsFixture_DeleteAll();
    }
    std::unique_ptr<CPhysicsWorld> world;
    std::vector<CInstance*> instances;
};

void BM_WorldStep500(benchmark::State& state) {
    Pile pile;
    for (auto _ : state) pile.world->Step(60);
    state.counters["contacts"] = pile.world->World().GetContactCount();
}
BENCHMARK(BM_WorldStep500);

// The baseline: the library world alone with the same pile.
void BM_LibraryStep500(benchmark::State& state) {
    b2World world(b2Vec2(0, 10));
    world.SetAllowSleeping(false);
    b2BodyDef floorDef;
    floorDef.position.Set(10, 20);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(30, 0.5f);
    world.CreateBody(&floorDef)->CreateFixture(&floorShape, 0);
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    box.m_radius = 0.01f;
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set((float(i % kColumns) * 8.5f - 100) * 0.1f, (190 - float(i / kColumns) * 8.2f) * 0.1f);
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    for (int n = 0; n < 120; ++n) world.Step(1.0f / 60, 10, 10);
    for (auto _ : state) world.Step(1.0f / 60, 10, 10);
    state.counters["contacts"] = world.GetContactCount();
}
BENCHMARK(BM_LibraryStep500);

constexpr int kParticles = 10000;

// 10,000 particles (radius 0.05 m) in a 100 × 100 block settling on a floor: one step of the
// particle layer (zombie pass, motion, neighbour pressure, fixtures).
void BM_ParticleStep10000(benchmark::State& state) {
    CPhysicsWorld world(0.1f, 60);
    world.SetGravity(0, 10);
    b2BodyDef floorDef;
    floorDef.position.Set(0, 10);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(50, 0.5f);
    b2FixtureDef fd;
    fd.shape = &floorShape;
    world.CreateFixture(world.World().CreateBody(&floorDef), fd);
    PhysicsParticleSystem& p = world.Particles();
    p.SetRadius(0.05f);
    for (int i = 0; i < kParticles; ++i)
        p.Create(0, b2Vec2(float(i % 100) * 0.075f, 9.4f - float(i / 100) * 0.075f), b2Vec2(0, 0), 0xFFFFFFFF, 0);
    for (int n = 0; n < 30; ++n) p.Step(1.0f / 60);
    for (auto _ : state) p.Step(1.0f / 60);
    state.counters["particles"] = p.Count();
}
BENCHMARK(BM_ParticleStep10000);

// The baseline: the motion pass alone over flat arrays of the same size.
void BM_ParticleMotionOnly10000(benchmark::State& state) {
    std::vector<b2Vec2> position(kParticles), velocity(kParticles);
    for (int i = 0; i < kParticles; ++i) position[size_t(i)].Set(float(i % 100) * 0.075f, -float(i / 100) * 0.075f);
    const b2Vec2 g(0, 10.0f / 60);
    for (auto _ : state) {
        for (size_t i = 0; i < position.size(); ++i) {
            velocity[i] += g;
            position[i] += (1.0f / 60) * velocity[i];
        }
        benchmark::DoNotOptimize(position.data());
    }
}
BENCHMARK(BM_ParticleMotionOnly10000);

}  // namespace
