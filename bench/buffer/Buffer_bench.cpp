// Typed buffer reads and writes against plain pointer stores, and MD5 against plain byte loops.
#include <benchmark/benchmark.h>

#include "Buffer_Digest.h"
#include "Code_CRC32.h"
#include "IBuffer.h"

#include <cstring>
#include <vector>

namespace {

// Compares the cost of one typed buffer call with that of one raw four-byte load or store, and the
// cost of an MD5 digest with that of simpler passes over equal bytes. The buffer and pointer
// benchmarks move a batch of values per iteration and report items; the digest group runs over one
// constant block and reports bytes. Buffers and blocks are set up before the timed loop, so
// allocation is not measured.
constexpr int kBatch = 1024;

// Called after the timed loop, when the iteration count is final: 10 iterations report 10240
// items.
void PerItem(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kBatch); }

template <int32_t Type>
void BM_BufferWrite(benchmark::State& state) {
    // Four bytes per item let a u32 batch fill the fixed buffer exactly (1024 * 4 = 4096); a u8
    // batch uses the first quarter.
    Buffer_Standard b(kBatch * 4, BUFFER_FIXED, 1);
    RValue value;
    value.flags = 0;
    // 200 fits in a u8 as well as a u32, so both instantiations write the same number.
    RValue_InitReal(&value, 200);
    for (auto _ : state) {
        // Without the rewind, a second u32 pass would start at the end of the fixed buffer.
        b.Seek(BUFFER_SEEK_START, 0);
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(b.Write(Type, &value));
    }
    PerItem(state);
}
BENCHMARK(BM_BufferWrite<BUFFER_U8>)->Name("BM_BufferWrite_u8");
BENCHMARK(BM_BufferWrite<BUFFER_U32>)->Name("BM_BufferWrite_u32");

template <int32_t Type>
void BM_BufferRead(benchmark::State& state) {
    Buffer_Standard b(kBatch * 4, BUFFER_FIXED, 1);
    RValue out;
    for (auto _ : state) {
        b.Seek(BUFFER_SEEK_START, 0);
        for (int i = 0; i < kBatch; ++i) {
            b.Read(Type, &out);
            benchmark::DoNotOptimize(out.i64);
        }
    }
    PerItem(state);
}
BENCHMARK(BM_BufferRead<BUFFER_U8>)->Name("BM_BufferRead_u8");
BENCHMARK(BM_BufferRead<BUFFER_U32>)->Name("BM_BufferRead_u32");

// Baseline: the same stores and loads through a plain pointer and memcpy.
void BM_Baseline_PointerWriteU32(benchmark::State& state) {
    std::vector<uint8_t> bytes(kBatch * 4);
    uint32_t value = 200;
    for (auto _ : state) {
        uint8_t* p = bytes.data();
        for (int i = 0; i < kBatch; ++i, p += 4) {
            // Makes the compiler assume the value may have changed, so the loop cannot become one
            // constant fill.
            benchmark::DoNotOptimize(value);
            std::memcpy(p, &value, 4);
        }
        benchmark::ClobberMemory();
    }
    PerItem(state);
}
BENCHMARK(BM_Baseline_PointerWriteU32);

void BM_Baseline_PointerReadU32(benchmark::State& state) {
    std::vector<uint8_t> bytes(kBatch * 4, 1);
    for (auto _ : state) {
        const uint8_t* p = bytes.data();
        for (int i = 0; i < kBatch; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            benchmark::DoNotOptimize(v);
        }
    }
    PerItem(state);
}
BENCHMARK(BM_Baseline_PointerReadU32);

constexpr size_t kDigestBytes = 1 << 20;

void BM_MD5(benchmark::State& state) {
    std::vector<uint8_t> bytes(kDigestBytes, 0x5A);
    for (auto _ : state) {
        MD5State s;
        MD5_Init(&s);
        MD5_Update(&s, bytes.data(), bytes.size());
        MD5_Final(&s);
        benchmark::DoNotOptimize(s.digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDigestBytes));
}
BENCHMARK(BM_MD5);

// Baselines: the table-driven CRC-32 and a plain byte sum over the same bytes.
void BM_Baseline_CRC32(benchmark::State& state) {
    std::vector<uint8_t> bytes(kDigestBytes, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(CRC32_Buffer(bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDigestBytes));
}
BENCHMARK(BM_Baseline_CRC32);

void BM_Baseline_ByteSum(benchmark::State& state) {
    std::vector<uint8_t> bytes(kDigestBytes, 0x5A);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint8_t b : bytes) {
            sum += b;
            // Keeping every partial sum visible forces one addition per byte; otherwise the loop
            // could be vectorised or folded. The total, 90 * 1048576, fits in 32 bits.
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDigestBytes));
}
BENCHMARK(BM_Baseline_ByteSum);

}  // namespace
