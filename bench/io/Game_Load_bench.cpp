// Loading a 100 MB game file whose byte code holds 1 M function and variable references,
// against only reading the same file from disk. The loader reads the file once into one
// block and patches every reference in place; no chunk payload is copied. Each load starts
// from the function table the program has before its load; making it again is not timed, nor is
// the text the load writes to the console (see QuietConsoles).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "Code_Function.h"
#include "Console.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Runner_Wiring.h"

namespace {

constexpr int kEntries = 1000;
constexpr int kReferencesPerEntry = 1000;  // half calls, half variable reads: 1 M in all
constexpr int kWordsPerEntry = 25000;      // 100 KB of byte code per entry
constexpr int kNames = 100;

const std::string& GameFile() {
    static const std::string path = [] {
        datafile::DataFileWriter w;
        datafile::write_header(w, {});
        datafile::CodeWriter code(true);
        const uint32_t call = datafile::code_instruction(0x19, true, 2);
        const uint32_t push = datafile::code_instruction(0x1C, true, 5);
        const uint32_t plain = datafile::code_instruction(0x0A, false, 0);
        for (int e = 0; e < kEntries; ++e) {
            std::vector<uint32_t> words;
            words.reserve(kWordsPerEntry);
            for (int r = 0; r < kReferencesPerEntry; ++r) words.insert(words.end(), {r % 2 ? call : push, 0});
            words.resize(kWordsPerEntry, plain);
            const uint32_t entry = code.add_entry("code_" + std::to_string(e), std::move(words));
            for (int r = 0; r < kReferencesPerEntry; ++r) {
                const std::string name = std::to_string((e + r) % kNames);
                if (r % 2) code.function_ref(entry, uint32_t(2 * r + 1), "fn_" + name);
                else code.variable_ref(entry, uint32_t(2 * r + 1), "var_" + name, 0, 100000 + (e + r) % kNames);
            }
        }
        code.write(w);
        std::string file = "/tmp/tolvane_loader_bench_" + std::to_string(getpid()) + ".win";
        std::string error;
        if (!w.write_file(file, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        std::atexit([] { std::remove(GameFile().c_str()); });
        return file;
    }();
    return path;
}

// The function table as the program has it before its one load: the game's own names, then the
// built-ins the first pass registers. A load after another would register them all again.
void StartFunctionTable() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < kNames; ++i) n.push_back("fn_" + std::to_string(i));
        return n;
    }();
    Function_FreeTable();
    for (const std::string& name : names) Function_Add(name.c_str(), nullptr, 0, false);
}

void BM_ReadFromDisk(benchmark::State& state) {
    const std::string& path = GameFile();
    for (auto _ : state) {
        size_t size = 0;
        uint8_t* block = LoadSave_ReadWholeFileReserve(path.c_str(), &size, 128);
        benchmark::DoNotOptimize(block);
        MemoryManager_Free(block);
        state.SetBytesProcessed(state.bytes_processed() + int64_t(size));
    }
}
BENCHMARK(BM_ReadFromDisk)->Unit(benchmark::kMillisecond);

// The consoles write nothing while a load is timed: the load's lines (the working folder's
// banner, the save area's refusals of the files a game reads beside it) are each written and
// flushed on the standard output, which a terminal or a slow pipe makes cost more than the load.
struct QuietConsoles {
    tagIConsole* const error = g_ErrorConsole;
    tagIConsole* const debug = g_DebugConsole;
    QuietConsoles() { g_ErrorConsole = g_DebugConsole = g_NullConsole; }
    ~QuietConsoles() {
        g_ErrorConsole = error;
        g_DebugConsole = debug;
    }
    QuietConsoles(const QuietConsoles&) = delete;
    QuietConsoles& operator=(const QuietConsoles&) = delete;
};

void BM_LoadGameFromDisk(benchmark::State& state) {
    GameFile();  // written before the timed loop
    Runner_InstallWiring();  // the program's answers to the loader, then the bench's file
    Game_Services().settings = [](GameLoadSettings* out) { out->gameFilePath = GameFile(); };
    Game_Services().reportFailure = [](const char* text) { std::fprintf(stderr, "%s", text); };
    const QuietConsoles quiet;
    for (auto _ : state) {
        state.PauseTiming();
        StartFunctionTable();
        state.ResumeTiming();
        RunnerLoadGame();
        const size_t size = Game_FileSize();
        if (!Game_FirstPassLoad(Game_FileData(), size) || !LoadGameData()) state.SkipWithError("load failed");
        Game_FreeTables();
        state.SetBytesProcessed(state.bytes_processed() + int64_t(size));
    }
}
BENCHMARK(BM_LoadGameFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
