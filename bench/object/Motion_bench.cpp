// One motion step (friction and gravity with the snapped coupling) for 10,000 instances,
// against the same arithmetic on plain structs without snapping or bookkeeping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchObjects.h"
#include "Object_Class.h"

namespace {

constexpr int kMovers = 10000;

void BM_InstanceStepMotion(benchmark::State& state) {
    BenchObjects_Load();
    std::vector<CInstance*> movers(kMovers);
    // The movers are set up once, outside the timed loop, so each step continues from the speed
    // and direction the last one left.
    for (int i = 0; i < kMovers; ++i) {
        movers[i] = Instance_Create(float(i), 0, 1);
        movers[i]->SetDirection(float(i % 360));
        movers[i]->SetSpeed(4);
        movers[i]->m_friction = 0.01f;
        movers[i]->m_gravity = 0.2f;
    }
    for (auto _ : state)
        for (CInstance* m : movers) m->StepMotion();
    // The object lists are shared with other benchmarks, so movers left alive would lengthen their
    // walks.
    for (CInstance* m : movers) Instance_Delete(m);
    state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_InstanceStepMotion);

struct PlainMover {
    float speed, direction, hspeed, vspeed, friction, gravity, gravityDirection;
};

void BM_PlainStepMotion(benchmark::State& state) {
    std::vector<PlainMover> movers(kMovers);
    for (int i = 0; i < kMovers; ++i) movers[i] = {4, float(i % 360), 0, 0, 0.01f, 0.2f, 270};
    for (auto _ : state) {
        for (PlainMover& m : movers) {
            // The clamp keeps friction from reversing a slow mover: 0.005 less 0.01 gives 0, not
            // -0.005.
            m.speed = m.speed > 0 ? std::fmax(m.speed - m.friction, 0.0f) : m.speed;
            float a = m.direction * 0.017453292f;
            m.hspeed = std::cos(a) * m.speed;
            m.vspeed = -std::sin(a) * m.speed;
            float g = m.gravityDirection * 0.017453292f;
            // Gravity at 270 degrees has a sine of -1, so vspeed grows by 0.2, which is downwards.
            m.hspeed += std::cos(g) * m.gravity;
            m.vspeed -= std::sin(g) * m.gravity;
            // Mover 0's first step has hspeed 3.99 and vspeed 0.2, giving about -2.87 degrees; the
            // angle stays negative, which cos and sin accept.
            m.direction = std::atan2(-m.vspeed, m.hspeed) * 57.29578f;
            m.speed = std::sqrt(m.hspeed * m.hspeed + m.vspeed * m.vspeed);
        }
        benchmark::DoNotOptimize(movers.data());
    }
    state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_PlainStepMotion);

}  // namespace
