// Posing a 60-bone skeleton for a new frame (advance the tracks, apply the animation, world
// transforms, bounds) against a plain baseline: the same 60 parent-child transforms written as
// one loop over flat arrays, with the keyed rotation interpolated in place.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

void BM_Pose60Bones(benchmark::State& state) {
    const auto t = datafile::skeleton_sample(59);  // the root and 59 chain bones
    CSkeletonSpriteData data;
    if (!data.LoadFromTexts(t.json, t.atlas, "")) {
        state.SkipWithError(data.Error());
        return;
    }
    CSkeletonInstance record(&data);
    record.SetAnimation("wave", true);
    float frame = 0;
    for (auto _ : state) {
        frame += 1;
        if (frame >= 120) frame -= 120;
        benchmark::DoNotOptimize(record.Pose(frame, 100, 100, 1, 1, 0, nullptr, kFrameTime));
    }
    state.counters["bones"] = float(record.Skeleton()->bones.size());
}
BENCHMARK(BM_Pose60Bones);

void BM_PlainChain60(benchmark::State& state) {
    constexpr int kBones = 60;
    std::vector<float> a(kBones), b(kBones), c(kBones), d(kBones), wx(kBones), wy(kBones);
    float time = 0;
    for (auto _ : state) {
        time += kFrameTime;
        if (time >= 2) time -= 2;
        const float angle = (time < 1 ? time : 2 - time) * 30.f * 3.14159265f / 180.f;
        a[0] = 1, b[0] = 0, c[0] = 0, d[0] = -1, wx[0] = 100, wy[0] = 100;
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 1; i < kBones; ++i) {
            const float x = i == 1 ? 0.f : 10.f;
            wx[i] = a[i - 1] * x + wx[i - 1];
            wy[i] = c[i - 1] * x + wy[i - 1];
            a[i] = a[i - 1] * cs + b[i - 1] * sn;
            b[i] = -a[i - 1] * sn + b[i - 1] * cs;
            c[i] = c[i - 1] * cs + d[i - 1] * sn;
            d[i] = -c[i - 1] * sn + d[i - 1] * cs;
        }
        benchmark::DoNotOptimize(wx.data());
        benchmark::DoNotOptimize(wy.data());
    }
}
BENCHMARK(BM_PlainChain60);

}  // namespace
