// Walking the chunks of a large data file: the bounds-checked walker against a bare loop.
#include <benchmark/benchmark.h>

#include <cstring>

#include "DataFile_Container.h"
#include "DataFileWriter.h"

namespace {

// Both benchmarks walk the same bytes, built on the first call and kept; each calls this before
// its timed loop, so building is not measured.
const std::vector<uint8_t>& File() {
    static const std::vector<uint8_t> data = [] {
        datafile::DataFileWriter w;
        // Payloads cycle through 0, 4, 8 up to 252 bytes, so empty chunks are walked too.
        for (int i = 0; i < 4096; ++i) w.chunk("DATA").zeros(static_cast<size_t>(i % 64) * 4);
        return w.finish();
    }();
    return data;
}

void BM_WalkChunks(benchmark::State& state) {
    const auto& d = File();
    for (auto _ : state) {
        uint64_t total = 0;
        DataFile_WalkChunks(d.data(), d.size(), [&](const DataChunk& c) { total += c.size; });
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WalkChunks);

void BM_BaselineUncheckedLoop(benchmark::State& state) {
    const auto& d = File();
    for (auto _ : state) {
        uint64_t total = 0;
        // Starts past the file's own 8-byte header; the walk relies on File() being well formed,
        // its last step landing on d.size().
        for (size_t at = 8; at < d.size();) {
            uint32_t size;
            std::memcpy(&size, d.data() + at + 4, 4);
            total += size;
            // The 8 covers the chunk's name and size: 12 payload bytes move at by 20, an empty
            // chunk by 8.
            at += 8 + size;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BaselineUncheckedLoop);

}  // namespace
