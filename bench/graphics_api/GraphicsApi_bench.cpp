// The state manager against a manager that hands every change to the device at once and saves
// whole blocks, and the unrolled matrix product against the textbook triple loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DirectX11/StateManagerM.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

// Counts what reaches the device layer, as a device would receive it.
struct CountingReceiver : DeviceStateReceiver {
    uint64_t received = 0;
    void RenderState(int id, uint32_t value) override { received += static_cast<uint64_t>(id) + value; }
    void SamplerState(int stage, int state, uint32_t value) override { received += static_cast<uint64_t>(stage + state) + value; }
};

// The baseline: no dirty tracking, every set goes straight to the device, a pop re-sends all.
struct ImmediateStates {
    uint32_t render[RS_Count] = {};
    uint32_t sampler[kTextureStages][SS_Count] = {};
    std::vector<RenderStateBlock> stack;
    void SetState(int id, uint32_t value) {
        render[id] = value;
        GR_D3D_SetRenderState(id, value);
    }
    void Push() {
        RenderStateBlock block{};
        std::memcpy(block.render, render, sizeof render);
        std::memcpy(block.sampler, sampler, sizeof sampler);
        stack.push_back(block);
    }
    void Pop() {
        const RenderStateBlock& block = stack.back();
        std::memcpy(render, block.render, sizeof render);
        std::memcpy(sampler, block.sampler, sizeof sampler);
        stack.pop_back();
        for (int id = 0; id < RS_Count; ++id) GR_D3D_SetRenderState(id, render[id]);
        for (int s = 0; s < kTextureStages; ++s)
            for (int st = 0; st < SS_Count; ++st) GR_D3D_SetSamplerState(s, st, sampler[s][st]);
    }
};

// Code that changes states and puts them back before anything is drawn (the next vertex
// allocation tests the pending word): nothing reaches the device.
void BM_StateToggleUndrawn_Deferred(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    RenderStateManager rs;
    rs.InitDefaults();
    rs.Flush();
    for (auto _ : state) {
        rs.SetState(RS_BlendEnable, 0);
        rs.SetState(RS_ColorWriteEnable, 7);
        rs.SetState(RS_ZTestEnable, 1);
        rs.SetState(RS_BlendEnable, 1);
        rs.SetState(RS_ColorWriteEnable, 15);
        rs.SetState(RS_ZTestEnable, 0);
        if (rs.Pending()) rs.Flush();
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_StateToggleUndrawn_Deferred);

void BM_StateToggleUndrawn_Immediate(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    ImmediateStates rs;
    for (auto _ : state) {
        rs.SetState(RS_BlendEnable, 0);
        rs.SetState(RS_ColorWriteEnable, 7);
        rs.SetState(RS_ZTestEnable, 1);
        rs.SetState(RS_BlendEnable, 1);
        rs.SetState(RS_ColorWriteEnable, 15);
        rs.SetState(RS_ZTestEnable, 0);
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_StateToggleUndrawn_Immediate);

// A layer drawn with its own blend and depth states, then put back: set, draw, restore, draw.
void BM_StateSetRestore_Deferred(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    RenderStateManager rs;
    rs.InitDefaults();
    rs.Flush();
    for (auto _ : state) {
        rs.SetState(RS_SrcBlend, BLEND_ONE);
        rs.SetState(RS_DestBlend, BLEND_ONE);
        rs.SetState(RS_ZTestEnable, 1);
        if (rs.Pending()) rs.Flush();
        rs.SetState(RS_SrcBlend, BLEND_SRCALPHA);
        rs.SetState(RS_DestBlend, BLEND_INVSRCALPHA);
        rs.SetState(RS_ZTestEnable, 0);
        if (rs.Pending()) rs.Flush();
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_StateSetRestore_Deferred);

void BM_StateSetRestore_Immediate(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    ImmediateStates rs;
    for (auto _ : state) {
        rs.SetState(RS_SrcBlend, BLEND_ONE);
        rs.SetState(RS_DestBlend, BLEND_ONE);
        rs.SetState(RS_ZTestEnable, 1);
        rs.SetState(RS_SrcBlend, BLEND_SRCALPHA);
        rs.SetState(RS_DestBlend, BLEND_INVSRCALPHA);
        rs.SetState(RS_ZTestEnable, 0);
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_StateSetRestore_Immediate);

// gpu_push_state, a few changes, a draw, gpu_pop_state, a draw.
void BM_PushChangePop_Deferred(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    RenderStateManager rs;
    rs.InitDefaults();
    rs.Flush();
    for (auto _ : state) {
        rs.PushState();
        rs.SetState(RS_CullMode, 2);
        rs.SetState(RS_ZWriteEnable, 0);
        rs.SetSamplerState(0, SS_AddressU, 0);
        if (rs.Pending()) rs.Flush();
        rs.PopState(false);
        if (rs.Pending()) rs.Flush();
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_PushChangePop_Deferred);

void BM_PushChangePop_Immediate(benchmark::State& state) {
    CountingReceiver receiver;
    g_DeviceStateReceiver = &receiver;
    ImmediateStates rs;
    rs.stack.reserve(32);
    for (auto _ : state) {
        rs.Push();
        rs.SetState(RS_CullMode, 2);
        rs.SetState(RS_ZWriteEnable, 0);
        rs.sampler[0][SS_AddressU] = 0;
        GR_D3D_SetSamplerState(0, SS_AddressU, 0);
        rs.Pop();
    }
    benchmark::DoNotOptimize(receiver.received);
    g_DeviceStateReceiver = nullptr;
}
BENCHMARK(BM_PushChangePop_Immediate);

Matrix BenchMatrix(float seed) {
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = seed + static_cast<float>(i) * 0.25f;
    return m;
}

void BM_MatrixMultiply_Fast(benchmark::State& state) {
    Matrix a = BenchMatrix(1.0f), b = BenchMatrix(-2.0f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Matrix_MultiplyFast(out, a, b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixMultiply_Fast);

void BM_MatrixMultiply_TripleLoop(benchmark::State& state) {
    Matrix a = BenchMatrix(1.0f), b = BenchMatrix(-2.0f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Matrix_Multiply(out, a, b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixMultiply_TripleLoop);

}  // namespace
