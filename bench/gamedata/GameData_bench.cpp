// The game's data file: the loader's passes with the object, room and sprite readers, against
// only reading the same file from disk; and the same passes over the file already in memory, the
// records' own cost. The goal is at most twice the read. Each load starts from empty tables;
// freeing them between loads is not timed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Code_Record.h"
#include "Console.h"
#include "Graphics_Support.h"
#include "Game_Load.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Main.h"
#include "Sprite_Main.h"

namespace {

bool ReadObjects(const DataChunk& chunk, const DataFileView& file) {
    return Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, 15);  // linked in place, as the program's
}
bool ReadSprites(const DataChunk& chunk, const DataFileView& file) { return Sprite_LoadChunk(chunk, file, true); }

void BM_ReadFromDisk(benchmark::State& state) {
    for (auto _ : state) {
        size_t size = 0;
        uint8_t* block = LoadSave_ReadWholeFileReserve(TOLVANE_GAME_DATA, &size, 128);
        if (!block) state.SkipWithError("no game data file");
        benchmark::DoNotOptimize(block);
        MemoryManager_Free(block);
        state.SetBytesProcessed(state.bytes_processed() + int64_t(size));
    }
}
BENCHMARK(BM_ReadFromDisk)->Unit(benchmark::kMicrosecond);

// The loader as the program starts it: the size classes on, the job workers running, and the
// readers of the bench installed.
void SetUpLoader() {
    MemoryManager_Init();
    if (!g_JobManager) {
        g_JobManager = new JobManager();
        g_JobManager->Init();
        g_JobManager->StartThreads();
    }
    // The load's one console line (the working-directory banner) is discarded: written to a pipe
    // or a terminal it would time whatever reads the other end.
    g_DebugConsole = g_NullConsole;
    Game_Services().settings = [](GameLoadSettings* out) { out->gameFilePath = TOLVANE_GAME_DATA; };
    Game_Services().reportFailure = [](const char* text) { std::fprintf(stderr, "%s", text); };
    // The loader's other needs: the areas this bench leaves out have nothing to do.
    GameLoaderServices& s = Game_Services();
    s.initFunctions = s.afterChunks = [] {};
    s.resetAssets = [](bool) {};
    s.createGlobalObject = [](int32_t) {};
    s.roomHeader = [](const GameHeaderInfo&) {};
    s.setGameSpeed = [](float) {};
    s.preGraphicsInit = [](const char*, const char*, const char*) {};
    s.setSleepMargin = [](int32_t) {};
    s.iniDebugMode = s.iniScriptTrace = [] {};
    Room_Services().physicsRelease = [](CRoom*) {};  // rooms without physics worlds
    CameraManager_InstallRoomServices();             // each view record gets its camera
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), ReadObjects);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("ROOM"), Room_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SPRT"), ReadSprites);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("PEND"), Game_NullChunkReader);  // the shell prints it
}

void FreeLoad() {
    Room_FreeAll();
    Object_FreeAll();
    Sprite_FreeAll();
    Code_FreeTable();  // the rooms' code records: kept, each load would add to the last one's
    Game_FreeTables();
    CameraManager_Create();  // the views' cameras, which live for the run: kept, each load would add to them
}

// Both passes over the file the loader holds; freeing is the game's end, not its load: the next
// load starts from empty tables, as the program's only load does.
void LoadPasses(benchmark::State& state) {
    const size_t size = Game_FileSize();
    if (!Game_FirstPassLoad() || !LoadGameData()) state.SkipWithError("load failed");
    state.SetBytesProcessed(state.bytes_processed() + int64_t(size));
    state.PauseTiming();
    FreeLoad();
    state.ResumeTiming();
}

void BM_LoadGameFromDisk(benchmark::State& state) {
    SetUpLoader();
    for (auto _ : state) {
        RunnerLoadGame();
        LoadPasses(state);
    }
}
BENCHMARK(BM_LoadGameFromDisk)->Unit(benchmark::kMicrosecond);

// The loader set up, and the file read into memory for it to take each time.
uint8_t* SetUpLoaderInMemory(benchmark::State& state, size_t* size) {
    SetUpLoader();
    uint8_t* file = LoadSave_ReadWholeFileReserve(TOLVANE_GAME_DATA, size, 128);
    if (!file) state.SkipWithError("no game data file");
    return file;
}

// The records' own cost: the same passes over the file already in memory.
void BM_LoadGameFromMemory(benchmark::State& state) {
    size_t size = 0;
    uint8_t* file = SetUpLoaderInMemory(state, &size);
    for (auto _ : state) {
        state.PauseTiming();
        Game_SetFileData(file, size);
        state.ResumeTiming();
        LoadPasses(state);
    }
    MemoryManager_Free(file);
}
BENCHMARK(BM_LoadGameFromMemory)->Unit(benchmark::kMicrosecond);

// A loaded room's layers, built from its records when its pattern is first read (its first
// start): what a room the session enters pays of what the load no longer does.
void BM_BuildRoomLayers(benchmark::State& state, const char* room) {
    size_t size = 0;
    uint8_t* file = SetUpLoaderInMemory(state, &size);
    for (auto _ : state) {
        state.PauseTiming();
        Game_SetFileData(file, size);
        if (!Game_FirstPassLoad() || !LoadGameData()) state.SkipWithError("load failed");
        const int32_t index = Room_FindByName(room);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Room_FindPattern(index));
        state.PauseTiming();
        FreeLoad();
        state.ResumeTiming();
    }
    MemoryManager_Free(file);
}
BENCHMARK_CAPTURE(BM_BuildRoomLayers, rm_level_tut1, "rm_level_tut1")->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_BuildRoomLayers, rm_68, "rm_68")->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
