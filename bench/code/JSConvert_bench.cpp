// The object model's text-to-number and number-to-text conversions against the plain library
// calls they build on: strtod for numeric text, std::to_chars for the shortest number text.
#include <benchmark/benchmark.h>

#include "Code_JS.h"
#include "Code_String.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

// Times the model's conversions in both directions, text to number over a small table of strings
// and number to text over 256 generated doubles, next to loops that call the library on the same
// input. Values and buffers are set up before the timed loop and released after it, so neither
// cost is measured. One iteration converts the whole input, and the item count is scaled to match,
// which makes the reported rates per conversion and comparable between tables of different length.
const char* const kTexts[] = {" 12 ", "3.14159", "-0.000125", "1e21", "0x1F", "123456.75", "42", "  -7.5e-3"};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];

// Sign and size vary with i: odd i is negative, and a multiple of 7 is scaled by 1e25. So i = 1
// gives -0.00137, i = 2 gives 0.00274 and i = 7 gives about -9.59e22. Starting at 1 keeps zero
// out.
std::vector<double> Numbers() {
    std::vector<double> numbers;
    for (int i = 1; i <= 256; ++i) numbers.push_back(i * 1.37e-3 * (i % 7 == 0 ? 1e25 : 1) * (i % 2 ? -1 : 1));
    return numbers;
}

void BM_JSToNumber(benchmark::State& state) {
    std::vector<RValue> texts(kTextCount);
    for (int i = 0; i < kTextCount; ++i) {
        texts[i].flags = 0;
        // The kind is set before RValue_SetString, so the call is not handed a value whose kind
        // claims an earlier string.
        texts[i].kind = KIND_UNDEFINED;
        RValue_SetString(&texts[i], kTexts[i]);
    }
    RValue out;
    RValue_InitReal(&out, 0);
    out.flags = 0;
    for (auto _ : state)
        for (const RValue& text : texts) {
            JS_ToNumber(&out, &text, false);
            benchmark::DoNotOptimize(out.real);
        }
    // The strings serve every pass, so they are released once the timing has ended.
    for (RValue& text : texts) RValue_Free(&text);
    state.SetItemsProcessed(state.iterations() * kTextCount);
}
BENCHMARK(BM_JSToNumber);

// Baseline: the library parse alone, without white space, hexadecimal or trailing-text rules.
void BM_Strtod(benchmark::State& state) {
    for (auto _ : state)
        for (const char* text : kTexts) {
            // strtod reports here where it stopped, for " 12 " the trailing space; the position is
            // not examined.
            char* end;
            benchmark::DoNotOptimize(std::strtod(text, &end));
        }
    state.SetItemsProcessed(state.iterations() * kTextCount);
}
BENCHMARK(BM_Strtod);

void BM_JSNumberToText(benchmark::State& state) {
    std::vector<double> numbers = Numbers();
    char buffer[256];
    for (auto _ : state)
        for (double d : numbers) benchmark::DoNotOptimize(Number_ToText(buffer, d, 0, sizeof buffer));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_JSNumberToText);

void BM_JSToString(benchmark::State& state) {
    std::vector<double> numbers = Numbers();
    RValue value, out;
    value.flags = out.flags = 0;
    // The same `out` goes into each conversion, so from the second call on it still holds the
    // previous result. It must therefore start as a defined value, and the free after the loop
    // releases what the last call left.
    RValue_InitUndefined(&out);
    for (auto _ : state)
        for (double d : numbers) {
            RValue_InitReal(&value, d);
            JS_ToString(&out, &value);
            benchmark::DoNotOptimize(out.str);
        }
    RValue_Free(&out);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_JSToString);

// Baseline: shortest round-trip text in the library's own layout.
void BM_ToChars(benchmark::State& state) {
    std::vector<double> numbers = Numbers();
    char buffer[256];
    // to_chars writes no terminating zero; the returned pointer marks the end of the text.
    for (auto _ : state)
        for (double d : numbers) benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, d).ptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_ToChars);

}  // namespace
