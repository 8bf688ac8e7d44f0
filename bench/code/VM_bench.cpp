// The interpreter on a loop (sum 1..n over two locals, a comparison and a branch per turn)
// against the same loop written in C++ over the runtime's value operations.
#include "ByteCodeAssembler.h"
#include "Code_Operators.h"
#include "VM_Exec.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kTurns = 1000;

void BM_ValueLoop(benchmark::State& state) {
    for (auto _ : state) {
        RValue sum, i, one;
        RValue_InitReal(&sum, 0);
        RValue_InitReal(&i, 1);
        RValue_InitReal(&one, 1);
        sum.flags = i.flags = one.flags = 0;
        benchmark::DoNotOptimize(&one);
        while (RValue_LessEqualInt(&i, kTurns)) {
            RValue_AddValue(&sum, &i);
            RValue_AddValue(&i, &one);
        }
        benchmark::DoNotOptimize(sum.real);
    }
    state.SetItemsProcessed(state.iterations() * kTurns);
}
BENCHMARK(BM_ValueLoop);

void BM_ByteCodeLoop(benchmark::State& state) {
    std::vector<uint8_t> code = bytecode::SumLoop(kTurns, 1, 2).Bytes();
    VMBuffer buffer(code.data(), static_cast<int32_t>(code.size()), 2, 0, false);
    RValue result;
    RValue_InitUndefined(&result);
    result.flags = 0;
    for (auto _ : state) {
        VM_ExecBuffer(&buffer, "sum", nullptr, nullptr, &result, false);
        double sum = result.real;  // a copy: the marker may hand back its operand rewritten
        benchmark::DoNotOptimize(sum);
    }
    if (result.real != 500500.0) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * kTurns);
}
BENCHMARK(BM_ByteCodeLoop);

}  // namespace
