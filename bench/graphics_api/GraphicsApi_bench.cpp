// The state manager against a manager that hands every change to the device at once and
// re-sends whole blocks on a pop, and the unrolled matrix product against the textbook loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DirectX11/StateManagerM.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

// Counts what reaches the device layer, as a device would receive it; installed for its lifetime.
struct CountingReceiver : DeviceStateReceiver {
    uint64_t received = 0;
    CountingReceiver() { g_DeviceStateReceiver = this; }
    ~CountingReceiver() override {
        benchmark::DoNotOptimize(received);
        g_DeviceStateReceiver = nullptr;
    }
    void RenderState(int id, uint32_t value) override { received += static_cast<uint64_t>(id) + value; }
    void SamplerState(int stage, int state, uint32_t value) override {
        received += static_cast<uint64_t>(stage + state) + value;
    }
};

// The baseline: no dirty tracking, every set goes straight to the device, a pop re-sends all.
struct ImmediateStates {
    uint32_t render[RS_Count] = {};
    uint32_t sampler[kTextureStages][SS_Count] = {};
    std::vector<RenderStateBlock> stack;

    ImmediateStates() { stack.reserve(kStateStackSlots); }
    uint64_t Pending() const { return 0; }
    void Flush() {}
    void SetState(int id, uint32_t value) {
        render[id] = value;
        GR_D3D_SetRenderState(id, value);
    }
    void SetSamplerState(int stage, int state, uint32_t value) {
        sampler[stage][state] = value;
        GR_D3D_SetSamplerState(stage, state, value);
    }
    void PushState() {
        RenderStateBlock block{};
        std::memcpy(block.render, render, sizeof render);
        std::memcpy(block.sampler, sampler, sizeof sampler);
        stack.push_back(block);
    }
    void PopState(bool) {
        const RenderStateBlock& block = stack.back();
        std::memcpy(render, block.render, sizeof render);
        std::memcpy(sampler, block.sampler, sizeof sampler);
        stack.pop_back();
        for (int id = 0; id < RS_Count; ++id) GR_D3D_SetRenderState(id, render[id]);
        for (int s = 0; s < kTextureStages; ++s)
            for (int st = 0; st < SS_Count; ++st) GR_D3D_SetSamplerState(s, st, sampler[s][st]);
    }
};

struct DeferredStates : RenderStateManager {
    DeferredStates() {
        InitDefaults();
        RenderStateManager::Flush();
    }
};

// What the vertex batcher does before adding vertices.
template <class States>
void BeforeDraw(States& rs) {
    if (rs.Pending()) rs.Flush();
}

// Changes put back before anything is drawn: nothing should reach the device.
template <class States>
void BM_StateToggleUndrawn(benchmark::State& state) {
    CountingReceiver receiver;
    States rs;
    for (auto _ : state) {
        rs.SetState(RS_BlendEnable, 0);
        rs.SetState(RS_ColorWriteEnable, 7);
        rs.SetState(RS_ZTestEnable, 1);
        rs.SetState(RS_BlendEnable, 1);
        rs.SetState(RS_ColorWriteEnable, 15);
        rs.SetState(RS_ZTestEnable, 0);
        BeforeDraw(rs);
    }
}
BENCHMARK(BM_StateToggleUndrawn<DeferredStates>);
BENCHMARK(BM_StateToggleUndrawn<ImmediateStates>);

// A layer drawn with its own blend and depth states, then put back: set, draw, restore, draw.
template <class States>
void BM_StateSetRestore(benchmark::State& state) {
    CountingReceiver receiver;
    States rs;
    for (auto _ : state) {
        rs.SetState(RS_SrcBlend, BLEND_ONE);
        rs.SetState(RS_DestBlend, BLEND_ONE);
        rs.SetState(RS_ZTestEnable, 1);
        BeforeDraw(rs);
        rs.SetState(RS_SrcBlend, BLEND_SRCALPHA);
        rs.SetState(RS_DestBlend, BLEND_INVSRCALPHA);
        rs.SetState(RS_ZTestEnable, 0);
        BeforeDraw(rs);
    }
}
BENCHMARK(BM_StateSetRestore<DeferredStates>);
BENCHMARK(BM_StateSetRestore<ImmediateStates>);

// gpu_push_state, a few changes, a draw, gpu_pop_state, a draw.
template <class States>
void BM_PushChangePop(benchmark::State& state) {
    CountingReceiver receiver;
    States rs;
    for (auto _ : state) {
        rs.PushState();
        rs.SetState(RS_CullMode, 2);
        rs.SetState(RS_ZWriteEnable, 0);
        rs.SetSamplerState(0, SS_AddressU, 0);
        BeforeDraw(rs);
        rs.PopState(false);
        BeforeDraw(rs);
    }
}
BENCHMARK(BM_PushChangePop<DeferredStates>);
BENCHMARK(BM_PushChangePop<ImmediateStates>);

template <void (*Multiply)(Matrix&, const Matrix&, const Matrix&)>
void BM_MatrixMultiply(benchmark::State& state) {
    Matrix a, b, out;
    for (int i = 0; i < 16; ++i) {
        a.m[i] = 1.0f + static_cast<float>(i) * 0.25f;
        b.m[i] = -2.0f + static_cast<float>(i) * 0.25f;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Multiply(out, a, b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixMultiply<Matrix_MultiplyFast>)->Name("BM_MatrixMultiply/Fast");
BENCHMARK(BM_MatrixMultiply<Matrix_Multiply>)->Name("BM_MatrixMultiply/OrderedSums");

}  // namespace
