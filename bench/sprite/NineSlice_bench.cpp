// Nine-slice geometry: the all-stretch path computed on every draw, against a plain baseline
// that writes nine quads with no fitting or cropping; and the tiled cache build, which runs only
// when the draw size changes. The vector payload reader against a plain copy of its block.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Sprite_NineSlice.h"
#include "Sprite_Vector.h"
#include "VectorPayload.h"

namespace {

// Leaves the tile modes at their defaults; BM_NineSliceTiledCache overrides them. The 8-unit
// borders match the fixed grid in BM_PlainNineQuads.
NineSliceSettings Borders() {
    NineSliceSettings n;
    n.left = n.top = n.right = n.bottom = 8;
    n.enabled = true;
    return n;
}
// A 32 x 32 image at the corner of a 256 x 256 texture. With the borders above, its middle is 16 x
// 16.
NineSliceSource Source() {
    const TexturePageEntry e{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0};
    return NineSlice_SourceOf(e, 32, 32, 256, 256);
}

void BM_NineSliceDirect(benchmark::State& state) {
    const NineSliceSettings n = Borders();
    const NineSliceSource src = Source();
    // Nine quads of two triangles, six vertices each: 9 * 6 = 54.
    NineSliceVertex v[54];
    float w = 100;
    for (auto _ : state) {
        NineSlice_BuildDirect(n, src, w, 80, v);
        benchmark::DoNotOptimize(v);
        // Alternating the width changes the input on every pass, so the geometry cannot be
        // computed once and reused.
        w = w == 100 ? 101 : 100;
    }
}
BENCHMARK(BM_NineSliceDirect);

// Baseline: nine quads on a fixed 3 x 3 grid, no fitting, cropping or mirroring.
void BM_PlainNineQuads(benchmark::State& state) {
    NineSliceVertex v[54];
    float w = 100;
    for (auto _ : state) {
        // At width 100 the columns fall at 0, 8, 92 and 100. The us values serve both axes because
        // the source is square and starts at the texture's corner.
        const float xs[4] = {0, 8, w - 8, w}, ys[4] = {0, 8, 72, 80}, us[4] = {0, 8 / 256.f, 24 / 256.f, 32 / 256.f};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Six vertices per cell, row by row: the last cell (2, 2) starts at 48 and ends at
                // 53.
                NineSliceVertex* q = v + (r * 3 + c) * 6;
                q[0] = {xs[c], ys[r], us[c], us[r]};
                q[1] = {xs[c + 1], ys[r], us[c + 1], us[r]};
                q[2] = {xs[c + 1], ys[r + 1], us[c + 1], us[r + 1]};
                // The two triangles share the diagonal from q[0] to q[2], so those corners are
                // written twice.
                q[3] = q[2];
                q[4] = {xs[c], ys[r + 1], us[c], us[r + 1]};
                q[5] = q[0];
            }
        benchmark::DoNotOptimize(v);
        w = w == 100 ? 101 : 100;
    }
}
BENCHMARK(BM_PlainNineQuads);

void BM_NineSliceTiledCache(benchmark::State& state) {
    NineSliceSettings n = Borders();
    for (int32_t& m : n.tileModes) m = NINESLICE_REPEAT;
    const NineSliceSource src = Source();
    for (auto _ : state) {
        // The middle to fill grows from 240 a side at size 256 to 1008 at size 1024, against a
        // 16-unit source middle.
        NineSlice_BuildCache(n, src, float(state.range(0)), float(state.range(0)), 0, 1, 0, 0);
        benchmark::DoNotOptimize(n.cache.data());
    }
    // Taken after the loop from the settings object that holds the last build.
    state.counters["vertices"] = double(n.cache.size());
}
BENCHMARK(BM_NineSliceTiledCache)->Arg(256)->Arg(1024);

// Builds 50 entries, each with one group holding a single filled shape of 200 points and 198
// triangles.
std::vector<uint8_t> VectorBlock() {
    datafile::VectorPayload p;
    for (int32_t i = 0; i < 50; ++i) {
        datafile::VectorEntryData e;
        e.id = i;
        datafile::VectorStyleGroupData g;
        // One default fill, so that fill_style 0 below has an entry to refer to.
        g.fills.push_back({});
        datafile::VectorSubShapeData s;
        s.fill_style = 0;
        for (int k = 0; k < 200; ++k) s.fill_points.insert(s.fill_points.end(), {float(k), float(k * 2)});
        // Stops at k = 197, whose triangle 197, 198, 199 uses the last point.
        for (uint16_t k = 0; k + 2 < 200; ++k) s.fill_triangles.insert(s.fill_triangles.end(), {k, uint16_t(k + 1), uint16_t(k + 2)});
        g.sub_shapes.push_back(s);
        e.groups.push_back(g);
        p.entries.push_back(e);
    }
    p.frames.resize(1);
    p.right = p.bottom = 2000;
    return datafile::write_vector_payload(p);
}

void BM_VectorLoad(benchmark::State& state) {
    const std::vector<uint8_t> block = VectorBlock();
    for (auto _ : state) {
        // A fresh sprite per pass keeps each load independent; its construction and destruction
        // are part of the measured time.
        CSprite s;
        benchmark::DoNotOptimize(Sprite_LoadVectorData(&s, block.data(), block.size(), 0, 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_VectorLoad);

// Baseline: copying the block's words once.
void BM_VectorBlockCopy(benchmark::State& state) {
    const std::vector<uint8_t> block = VectorBlock();
    // Whole words only: the division rounds down, so a 10-byte block would give 2 words and copy 8
    // bytes.
    std::vector<uint32_t> words(block.size() / 4);
    for (auto _ : state) {
        std::memcpy(words.data(), block.data(), words.size() * 4);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_VectorBlockCopy);

}  // namespace
