// The text of numbers against formatting the same numbers with snprintf alone.
#include <benchmark/benchmark.h>

#include "Code_String.h"
#include "MemoryManager.h"

#include <cstdio>
#include <vector>

namespace {

// Turns the same 256 numbers into text twice, once by appending a value to a managed block and
// once with snprintf into a local array. Odd i gives a fraction and even i an integer, so 3
// becomes 3.75 and 4 becomes 4000, and both kinds of formatting get an equal share.
std::vector<double> Numbers() {
    std::vector<double> numbers;
    for (int i = 0; i < 256; ++i) numbers.push_back(i % 2 ? i * 1.25 : i * 1000.0);  // fractions and integers
    return numbers;
}

void BM_NumberToText(benchmark::State& state) {
    const std::vector<double> numbers = Numbers();
    // Block and capacity are passed by address and outlive the iterations, so a block enlarged for
    // one number serves the later ones too.
    int capacity = 16;
    auto* block = static_cast<char*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    for (auto _ : state) {
        for (double d : numbers) {
            RValue v;
            RValue_InitReal(&v, d);
            v.flags = 0;
            // Taken from `block` anew for each number: the text starts over instead of piling up,
            // and the position cannot point into a block that an earlier call replaced.
            char* pos = block;
            *pos = '\0';
            RValue_AppendText(&pos, &block, &capacity, &v);
            benchmark::DoNotOptimize(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
    // Frees whatever block the appends left in place, which need not be the one allocated above.
    MemoryManager_Free(block);
}
BENCHMARK(BM_NumberToText);

void BM_BaselineSnprintf(benchmark::State& state) {
    const std::vector<double> numbers = Numbers();
    char text[64];
    for (auto _ : state) {
        for (double d : numbers) {
            // A number that survives the trip through long long is an integer: 4000 prints as
            // "4000", while 3.75 comes back as 3 and takes the two-decimal form. The largest
            // input, 254000, is far inside the range of the cast.
            if (static_cast<double>(static_cast<long long>(d)) == d)
                std::snprintf(text, sizeof text, "%lld", static_cast<long long>(d));
            else
                std::snprintf(text, sizeof text, "%.2f", d);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_BaselineSnprintf);

}  // namespace
