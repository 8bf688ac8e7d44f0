// Surfaces on the headless GL device: a surface_set_target / surface_reset_target pair against
// the device's own render-target push, set and pop; reading a 256x256 surface back against the
// device's plain read of a frame of that size and a memcpy of as many bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Surface.h"

namespace {

// Sizes the device, the surface and both read-backs, so each read-back and the memcpy move the
// same 256 * 256 * 4 = 262,144 bytes.
constexpr int32_t kSide = 256;

// Shared by the benchmarks that need a device: the frame opened here stays open from one to the
// next, and the surface is created inside it. When the device cannot be had, surface stays -1 and
// ok is false, so callers test ok first.
struct Device {
    bool ok = false;
    int32_t surface = -1;
    Device() {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ok = GR_D3D_Init(nullptr, kSide, kSide, 0) && GR_D3D_Device;
        if (!ok) return;
        Start_Frame();
        surface = Surface_Create(kSide, kSide, -1, kSurfaceFormatRGBA8);
    }
};

// Built on the first call, so running the memcpy benchmark alone starts no device. A failed start
// is not tried again: later callers get the same object with ok false.
Device& TheDevice() {
    static Device device;
    return device;
}

void BM_SurfaceSetResetTarget(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no EGL device");
    for (auto _ : state) {
        Surface_SetTarget(d.surface);
        Surface_ResetTarget();
    }
}
BENCHMARK(BM_SurfaceSetResetTarget);

void BM_DeviceTargetPushSetPop(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no EGL device");
    // Looked up before the loop, so the timing holds the device calls alone, without the step from
    // surface id to texture.
    GRTexture* texture = Surface_GetTexture(d.surface);
    for (auto _ : state) {
        // Push comes first so that the pop undoes the set; each iteration leaves the target stack
        // as deep as it found it.
        GR_Surface_PushTarget();
        GR_Surface_SetTarget(0, texture);
        GR_Surface_PopTarget();
    }
}
BENCHMARK(BM_DeviceTargetPushSetPop);

void BM_SurfaceReadBack256(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no EGL device");
    GRTexture* texture = Surface_GetTexture(d.surface);
    // Kept outside the loop so its storage can be reused between iterations.
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        GR_Surface_ReadPixels(texture, 0, 0, kSide, kSide, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_SurfaceReadBack256);

void BM_DeviceFrameReadBack256(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no EGL device");
    // The device call gets a bare pointer, so the full size must be there beforehand.
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        GR_D3D_ReadPresented(pixels.data(), kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DeviceFrameReadBack256);

void BM_MemcpyBaseline256(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(kSide) * kSide * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Together with the escaped pointer this makes the copied bytes count as read; otherwise
        // the compiler could drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyBaseline256);

}  // namespace
