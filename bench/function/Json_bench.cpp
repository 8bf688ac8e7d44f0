// 1 MB of JSON each way: our conversion to and from ds_maps against json-c alone parsing into
// and printing from its own objects (the floor every conversion builds on).
#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <string>

#include "Function_DS.h"
#include "Function_DS_Json.h"
#include "Function_Library.h"
#include "MemoryManager.h"

namespace {

// An object of records, about 1 MB of text.
const std::string& Document() {
    static const std::string text = [] {
        std::string s = "{\"items\":[";
        for (int i = 0; s.size() < (1u << 20); ++i) {
            if (i) s += ",";
            s += "{\"name\":\"item " + std::to_string(i) + "\",\"x\":" + std::to_string(i * 0.25) +
                 ",\"n\":" + std::to_string(i) + ",\"ok\":true,\"tags\":[\"a\",\"b\",null]}";
        }
        return s + "]}";
    }();
    return text;
}

void ParseJsonCOnly(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        json_object* json = json_tokener_parse(text.c_str());
        benchmark::DoNotOptimize(json);
        json_object_put(json);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ParseIntoDsMap(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        int32_t map = Json_DecodeToDsMap(text.c_str(), -1);
        benchmark::DoNotOptimize(map);
        DS_Map_Destroy(map);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void PrintJsonCOnly(benchmark::State& state) {
    const std::string& text = Document();
    json_object* json = json_tokener_parse(text.c_str());
    for (auto _ : state) {
        // Each call prints anew (json-c resets the object's print buffer).
        benchmark::DoNotOptimize(json_object_to_json_string_ext(json, JSON_C_TO_STRING_SPACED));
    }
    json_object_put(json);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void PrintFromDsMap(benchmark::State& state) {
    const std::string& text = Document();
    int32_t map = Json_DecodeToDsMap(text.c_str(), -1);
    for (auto _ : state) {
        char* printed = Json_EncodeDsMap(map);
        benchmark::DoNotOptimize(printed);
        MemoryManager_Free(printed);
    }
    DS_Map_Destroy(map);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(ParseJsonCOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseIntoDsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintJsonCOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintFromDsMap)->Unit(benchmark::kMillisecond);
