// Small-block allocation through the size classes against the process heap.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "MemoryManager.h"

namespace {

constexpr int kBatch = 64;

// Sizes cycle over 16..512 bytes; each iteration allocates a batch, touches it, frees it.
size_t BatchSize(int i) { return 16 + size_t((i * 97) % 497); }
// Blocks of 513 bytes to 8 KB (a grown table's size), past the size classes.
size_t MidBatchSize(int i) { return 513 + size_t((i * 977) % 7680); }

template <size_t (*sizeOf)(int)>
void BM_MemoryManager_AllocFree(benchmark::State& state) {
    MemoryManager_Init();
    MemoryManager_UseSizeClasses(true);
    void* blocks[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            blocks[i] = MemoryManager_Alloc(sizeOf(i), __FILE__, __LINE__, false);
            *static_cast<char*>(blocks[i]) = char(i);
        }
        benchmark::ClobberMemory();
        for (int i = 0; i < kBatch; ++i) MemoryManager_Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

template <size_t (*sizeOf)(int)>
void BM_Malloc_AllocFree(benchmark::State& state) {
    void* blocks[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            blocks[i] = std::malloc(sizeOf(i));
            *static_cast<char*>(blocks[i]) = char(i);
        }
        benchmark::ClobberMemory();
        for (int i = 0; i < kBatch; ++i) std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_MemoryManager_AllocFree<BatchSize>)->Name("BM_MemoryManager_AllocFree")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Malloc_AllocFree<BatchSize>)->Name("BM_Malloc_AllocFree")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MemoryManager_AllocFree<MidBatchSize>)
    ->Name("BM_MemoryManager_AllocFreeMid")
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime();
BENCHMARK(BM_Malloc_AllocFree<MidBatchSize>)->Name("BM_Malloc_AllocFreeMid")->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
