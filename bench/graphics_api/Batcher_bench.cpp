// 10,000 quads of one texture page through the vertex batch on the recording device, against
// the plain way of submitting each quad as its own draw.
#include <benchmark/benchmark.h>

#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "RecordingDevice.h"

namespace {

constexpr int kQuads = 10000;

// 24 bytes: texcoord 8, colour 4, position 12. The stride and buffer size in BM_QuadPerDraw repeat
// that 24 as a literal, so a changed field means changing them too.
struct SpriteVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// Places quad i in a grid of 8 x 8 cells, 100 to a row: quad 250 lands at x = 50 * 8 = 400, y = 2
// * 8 = 16. Its two triangles share the diagonal from top right to bottom left, whose corners are
// written twice because there is no index buffer.
void WriteQuad(SpriteVertex* v, int i) {
    const float x = static_cast<float>(i % 100) * 8, y = static_cast<float>(i / 100) * 8;
    v[0] = {0, 0, 0xFFFFFFFFu, x, y, 0};
    v[1] = {1, 0, 0xFFFFFFFFu, x + 8, y, 0};
    v[2] = {0, 1, 0xFFFFFFFFu, x, y + 8, 0};
    v[3] = {1, 0, 0xFFFFFFFFu, x + 8, y, 0};
    v[4] = {1, 1, 0xFFFFFFFFu, x + 8, y + 8, 0};
    v[5] = {0, 1, 0xFFFFFFFFu, x, y + 8, 0};
}

// A recording device with its log off, one texture page, a frame open.
struct Device {
    GRTexture* page = nullptr;
    Device() {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, 1024, 768, 0);
        // Needs the device, so it follows the init; with the log on, recording the calls would be
        // part of the timing.
        RecordingDevice_Log(GR_D3D_Device)->enabled = false;
        const uint8_t white[4] = {255, 255, 255, 255};
        page = GR_Texture_CreateRGBA(white, 1, 1);
        Start_Frame();
    }
    // Undoes the constructor backwards: the page is freed while the device still exists.
    ~Device() {
        End_Frame(false);
        GR_Texture_Free(page);
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
};

void BM_BatchedQuads(benchmark::State& state) {
    Device device;
    int32_t draws = 0;
    for (auto _ : state) {
        // The counter runs on across iterations, so the difference gives this iteration's draws.
        const int32_t before = VertexBuilder::BatchCount();
        for (int i = 0; i < kQuads; ++i)
            WriteQuad(static_cast<SpriteVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, device.page, VF_TEXTURED, 6)), i);
        // Submits what is still pending; it must precede the second reading of the counter, or the
        // last batch would be missed.
        VertexBuilder::Flush();
        draws = VertexBuilder::BatchCount() - before;
        // The frame change lies inside the timed loop, so its cost is part of the batched figure.
        End_Frame(false);
        Start_Frame();
    }
    state.counters["draw_calls"] = draws;
}
BENCHMARK(BM_BatchedQuads)->Unit(benchmark::kMicrosecond);

// Baseline: each quad written into a dynamic buffer and drawn on its own.
void BM_QuadPerDraw(benchmark::State& state) {
    Device device;
    HostBuffer* buffer = nullptr;
    // 10,000 * 6 * 24 = 1,440,000 bytes, room for every quad of an iteration, so offsets never
    // wrap.
    const HostBufferDesc desc{kQuads * 6 * 24, HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE};
    GR_D3D_Device->CreateBuffer(desc, nullptr, &buffer);
    const uint32_t stride = 24;
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) {
            const uint32_t offset = static_cast<uint32_t>(i) * 6 * stride;
            HostMapped mapped{};
            // The first quad discards the old contents; the later ones promise to leave alone what
            // earlier draws may still read. That holds because each quad has its own 144 bytes:
            // quad 2 starts at 288.
            GR_D3D_Context->Map(buffer, 0, i == 0 ? HostMap::WriteDiscard : HostMap::WriteNoOverwrite, 0, &mapped);
            WriteQuad(reinterpret_cast<SpriteVertex*>(static_cast<uint8_t*>(mapped.data) + offset), i);
            GR_D3D_Context->Unmap(buffer, 0);
            // The binding carries the quad's byte offset, which is why the draw can start at
            // vertex 0.
            GR_D3D_Context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
            GR_D3D_Context->Draw(6, 0);
        }
    }
    state.counters["draw_calls"] = kQuads;
    // Runs before device goes out of scope, so the buffer is released ahead of the shutdown.
    buffer->Release();
}
BENCHMARK(BM_QuadPerDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
