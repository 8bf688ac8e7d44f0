// string_split and string_replace_all over texts up to 1 MB: the built-ins grow linearly,
// against naive quadratic versions that erase and insert in place, and against plain linear
// loops over the same sizes (the baseline at the largest size).
#include <benchmark/benchmark.h>

#include "Code_Function.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "Function_String.h"

#include <string>
#include <vector>

namespace {

// Times two string built-ins, called by index through the function table, against std::string
// loops over the same generated text. A benchmark builds its text and arguments once before the
// loop; each iteration makes a result and releases it, so the release is timed too. The text's
// byte count serves both as the throughput and as the N of the complexity fit.
std::string CommaText(int64_t bytes) {
    std::string text;
    while (static_cast<int64_t>(text.size()) < bytes) text += "word,\xC3\xA9t\xC3\xA9,";
    // Cuts to the exact size, counted in bytes and not characters, so that it matches the reported
    // N. The unit is 11 bytes long: 16384 bytes hold 1489 whole units plus "word,", so that text
    // ends in a delimiter.
    text.resize(static_cast<size_t>(bytes));
    return text;
}

int BuiltinIndex(const char* name) {
    // Registers the string functions only while the table is empty, so later benchmarks reuse the
    // first registration.
    if (g_BuiltinFunctions.count == 0) InitStringFunctions();
    int id = -1;
    Function_Find(name, &id);
    return id;
}

// Calls a built-in with two or three arguments. A null c means two: the array still has three
// slots, but the count passed leaves the last one out. The caller owns the returned value and must
// release it.
RValue CallBuiltin(int id, RValue* a, RValue* b, RValue* c) {
    RValue* args[] = {a, b, c};
    RValue result;
    RValue_InitUndefined(&result);
    result.flags = 0;
    Function_CallByIndex(nullptr, nullptr, result, c ? 3 : 2, id, args);
    return result;
}

RValue StringValue(const std::string& text) {
    RValue v;
    // Kind and flags are set first so that the setter receives a value with defined contents. The
    // text is passed as a C string and therefore ends at its first zero byte; CommaText produces
    // none.
    v.kind = KIND_UNDEFINED;
    v.flags = 0;
    RValue_SetString(&v, text.c_str());
    return v;
}

void BM_StringSplit(benchmark::State& state) {
    int id = BuiltinIndex("string_split");
    RValue text = StringValue(CommaText(state.range(0))), comma = StringValue(",");
    for (auto _ : state) {
        RValue parts = CallBuiltin(id, &text, &comma, nullptr);
        benchmark::DoNotOptimize(parts.arr->length);
        RValue_Free(&parts);
        FunctionArray_Destroy(parts.arr);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    RValue_Free(&text);
    RValue_Free(&comma);
}
// Runs at 16, 64, 256 and 1024 KB; Complexity without an argument picks the best-fitting growth
// curve from these sizes.
BENCHMARK(BM_StringSplit)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity();

// Baseline: cut the first part off the front of the text until no delimiter is left.
void BM_Baseline_NaiveSplit(benchmark::State& state) {
    std::string source = CommaText(state.range(0));
    for (auto _ : state) {
        // The loop eats its text, so each iteration needs a fresh copy, and that copy is timed.
        std::string rest = source;
        size_t parts = 0;
        // Each erase moves the whole remaining text to the front, which makes the total quadratic.
        // The count is of cuts, so "a,b,c" gives 2 and the last part is not counted.
        for (size_t at; (at = rest.find(',')) != std::string::npos; ++parts) {
            benchmark::DoNotOptimize(rest.substr(0, at));
            rest.erase(0, at + 1);
        }
        benchmark::DoNotOptimize(parts);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
// Stops at 256 KB: with quadratic growth, a text four times as long takes about sixteen times as
// long.
BENCHMARK(BM_Baseline_NaiveSplit)->RangeMultiplier(4)->Range(16 << 10, 256 << 10)->Complexity();

// Baseline: one pass, each part copied out once into a vector of strings.
void BM_Baseline_PlainSplit(benchmark::State& state) {
    const std::string source = CommaText(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t at; (at = source.find(',', from)) != std::string::npos; from = at + 1)
            parts.emplace_back(source, from, at - from);
        // Adds what follows the last comma. If the text ends in a comma, from equals the size,
        // which std::string accepts, and the last part is empty.
        parts.emplace_back(source, from);
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Baseline_PlainSplit)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity();

void BM_StringReplaceAll(benchmark::State& state) {
    int id = BuiltinIndex("string_replace_all");
    RValue text = StringValue(CommaText(state.range(0))), comma = StringValue(","), with = StringValue(" ; ");
    for (auto _ : state) {
        RValue replaced = CallBuiltin(id, &text, &comma, &with);
        benchmark::DoNotOptimize(replaced.str->length);
        // Released inside the loop, as the baselines' strings are by their destructors, so memory
        // does not grow with the iteration count.
        RValue_Free(&replaced);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    RValue_Free(&text);
    RValue_Free(&comma);
    RValue_Free(&with);
}
BENCHMARK(BM_StringReplaceAll)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity();

// Baseline: replace each occurrence in place, moving the tail every time.
void BM_Baseline_NaiveReplaceAll(benchmark::State& state) {
    std::string source = CommaText(state.range(0));
    for (auto _ : state) {
        std::string text = source;
        // Stepping by 3 passes over the inserted " ; ": in "a,b" the comma at 1 gives "a ; b" and
        // the search resumes at 4, on the b. Each replacement lengthens the text by 2 bytes and so
        // shifts the tail.
        for (size_t at = 0; (at = text.find(',', at)) != std::string::npos; at += 3) text.replace(at, 1, " ; ");
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Baseline_NaiveReplaceAll)->RangeMultiplier(4)->Range(16 << 10, 256 << 10)->Complexity();

// Baseline: one pass appending to a new string.
void BM_Baseline_PlainReplaceAll(benchmark::State& state) {
    const std::string source = CommaText(state.range(0));
    for (auto _ : state) {
        // No space is reserved, so the time includes the string's repeated growth.
        std::string text;
        size_t from = 0;
        for (size_t at; (at = source.find(',', from)) != std::string::npos; from = at + 1) {
            text.append(source, from, at - from);
            text.append(" ; ");
        }
        text.append(source, from);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Baseline_PlainReplaceAll)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity();

}  // namespace
