// CRC-32 of buffers and short texts against zlib's crc32 and a plain byte-at-a-time table loop.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "Code_CRC32.h"

#include <cstring>
#include <vector>

namespace {

// Runs three CRC-32 routines over the same generated bytes at three sizes, so their byte rates
// compare directly, then hashes one short name with two of them. Input is built before the timed
// loop.
std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> data(n);
    // The factor is odd, so each run of 256 bytes holds every byte value once: 7, 138, 13 and so
    // on.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
    return data;
}

void BM_CRC32Buffer(benchmark::State& state) {
    const auto data = Bytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CRC32_Buffer(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CRC32Buffer)->Arg(16)->Arg(4096)->Arg(1 << 20);

void BM_BaselineZlibCrc32(benchmark::State& state) {
    const auto data = Bytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineZlibCrc32)->Arg(16)->Arg(4096)->Arg(1 << 20);

// Baseline: the textbook loop, one table look-up per byte.
struct PlainCrcTable {
    uint32_t entries[256];
    PlainCrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // An odd value is shifted and mixed with the reflected polynomial, an even one only
            // shifted. Entry 128 reaches 1 after seven shifts, and the eighth round leaves
            // 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
uint32_t PlainCrc32(const uint8_t* data, size_t size) {
    // Built on the first call and kept, so later calls pay only for the check that it exists.
    static const PlainCrcTable table;
    uint32_t c = 0xFFFFFFFFu;
    // The low byte of the running value, mixed with the input byte, picks the entry. With size 0
    // the loop is skipped and the two inversions cancel to 0.
    for (size_t i = 0; i < size; ++i) c = table.entries[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void BM_Baseline_PlainCrc32(benchmark::State& state) {
    const auto data = Bytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainCrc32(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Baseline_PlainCrc32)->Arg(16)->Arg(4096)->Arg(1 << 20);

void BM_CRC32StringName(benchmark::State& state) {
    const char* name = "obj_playerparent_step";  // a typical hashed key
    for (auto _ : state) benchmark::DoNotOptimize(CRC32_String(name));
}
BENCHMARK(BM_CRC32StringName);

void BM_Baseline_PlainCrc32StringName(benchmark::State& state) {
    // The volatile pointer is read again each iteration, so the compiler cannot work out the
    // length or checksum of the literal in advance.
    const char* volatile name = "obj_playerparent_step";
    for (auto _ : state) {
        const char* text = name;
        benchmark::DoNotOptimize(PlainCrc32(reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
    }
}
BENCHMARK(BM_Baseline_PlainCrc32StringName);

}  // namespace
