// CRC-32 of buffers and short texts against zlib's crc32.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "Code_CRC32.h"

#include <vector>

namespace {

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> data(n);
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

void BM_CRC32StringName(benchmark::State& state) {
    const char* name = "obj_playerparent_step";  // a typical hashed key
    for (auto _ : state) benchmark::DoNotOptimize(CRC32_String(name));
}
BENCHMARK(BM_CRC32StringName);

}  // namespace
