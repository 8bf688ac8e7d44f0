// Memory across room changes. The shipped game is booted headless on the recording device (which
// keeps a CPU copy of every texture, so a picture or surface left behind shows in the heap), the
// recorded path takes it from start-up to the first world map, and then the player goes into
// level 1 and back 100 times the way a player does: Space on the map enters the level, the
// player runs right into its first dangers until a life is lost, and the game returns to the
// map. Lives are topped up before each entry, so no game over breaks the pairs.
//
// The memory in use (the heap's bytes in use less what the memory manager holds free, the
// recording device's copies and the collector's garbage included) is read on the map once it
// stands still, after the first visit and after the last; the benchmark fails when the last is
// more than 5% above the first. `first_MiB`, `last_MiB`, `growth_pct` and `per_visit_KiB` report
// it, `rss_first_MiB` and `rss_last_MiB` the process's resident size at the same points.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DirectX11/Graphics_DisplayM.h"
#include "Facade.h"
#include "GameWorld.h"
#include "IO_Main.h"
#include "MemoryManager.h"
#include "Map_Start.h"
#include "Path_Recording.h"
#include "RecordingDevice.h"

namespace {

namespace fs = std::filesystem;
using namespace path_recording;

constexpr const char* kMapRoom = "rm_worldmap_2";
constexpr const char* kLevelRoom = "rm_level_11_a";
// Run as CI's check (TOLVANE_BENCH_CHECK, under the sanitizers), a few visits show that the set-up
// works and that they keep nothing.
const bool kCheck = std::getenv("TOLVANE_BENCH_CHECK") != nullptr;
const int kVisits = kCheck ? 4 : 100;
constexpr double kAllowedGrowth = 0.05;
// Turns on the map before it is read and the next entry: its transition over, the map standing.
constexpr int kOnTheMap = 200;
// Bounds of one visit: the level's start (its card shown and gone) and the run to a lost life.
constexpr int kEnterTurns = 400, kLevelTurns = 3000, kLives = 5;

txl::Builtin kAssetIndex{"asset_get_index"};
txl::VariableName kRoom{"room"}, kLivesVariable{"lives"};

int32_t RoomNow() { return txl::BuiltinGlobal(kRoom).Int(); }
int32_t RoomNamed(const char* name) { return kAssetIndex(Value(name)).Int(); }

void Release(std::initializer_list<int> keys) {
    for (int key : keys)
        if (IO_KeyDown(key)) IO_PostKeyUp(key);
}

// Steps until the room is `room`, at most `limit` turns; false when it never was.
bool StepUntilIn(GameWorld& world, int32_t room, int limit) {
    for (int turn = 0; turn < limit && RoomNow() != room; ++turn) world.Step(1);
    return RoomNow() == room;
}

double MiB(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return int64_t(resident) * sysconf(_SC_PAGESIZE);
}

// One visit: into level 1 from the map, a life lost there, back on the map and standing; the
// reason when the game went elsewhere.
bool Visit(GameWorld& world, int32_t map, int32_t level, std::string* why) {
    txl::SetBuiltinGlobal(kLivesVariable, kLives);
    IO_PostKeyDown(kSpace, false);
    world.Step(3);
    Release({kSpace});
    if (!StepUntilIn(world, level, kEnterTurns)) {
        *why = "Space on the map did not enter level 1";
        return false;
    }
    IO_PostKeyDown(kRight, false);
    IO_PostKeyDown(kRun, false);
    for (int turn = 0; turn < kLevelTurns && RoomNow() == level; ++turn) world.Step(1);
    Release({kRight, kRun});
    if (!StepUntilIn(world, map, kEnterTurns)) {
        *why = "the level did not end on the map";
        return false;
    }
    world.Step(kOnTheMap);
    return true;
}

void BM_LevelVisitsKeepNothing(benchmark::State& state) {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    setenv("TOLVANE_AUDIO", "null", 1);
    std::string why;
    if (!map_start::NewGamesSaveArea(kNewPlayersPathTurns, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    GameWorld world(TOLVANE_GAME_DATA_FILE, fs::path(TOLVANE_GAME_DATA_FILE).parent_path().string());
    world.BeforeStart(map_start::PlaybackToTheMap);
    if (!world.Boot()) {
        state.SkipWithError(("the game did not start: " + world.Log()).c_str());
        return;
    }
    // The device logs every call for the engine's tests (up to a million lines, tens of MB):
    // nothing reads it here, and its growth is not the game's.
    if (RecordingLog* log = RecordingDevice_Log(GR_D3D_Device)) log->enabled = false;
    const int32_t map = RoomNamed(kMapRoom), level = RoomNamed(kLevelRoom);
    if (map < 0 || level < 0) {
        state.SkipWithError("the game lacks the first world map or level 1");
        return;
    }
    for (int turn = 0; turn < kNewPlayersPathTurns && RoomNow() != map; ++turn) world.Step(1);
    map_start::PlaybackOff();  // the visits' keys are posted here
    if (RoomNow() != map) {
        state.SkipWithError("the path did not reach the first world map");
        return;
    }
    world.Step(kOnTheMap);

    int64_t first = 0, last = 0, rssFirst = 0, rssLast = 0;
    for (auto _ : state) {
        for (int visit = 1; visit <= kVisits; ++visit) {
            std::string why;
            if (!Visit(world, map, level, &why)) {
                state.SkipWithError(("visit " + std::to_string(visit) + ": " + why).c_str());
                return;
            }
            last = MemoryManager_GetStats().totalUsed;
            rssLast = ResidentBytes();
            if (visit == 1) {
                first = last;
                rssFirst = rssLast;
            }
        }
    }
    const double growth = first > 0 ? double(last - first) / double(first) : 0.0;
    state.counters["visits"] = kVisits;
    state.counters["first_MiB"] = MiB(first);
    state.counters["last_MiB"] = MiB(last);
    state.counters["growth_pct"] = growth * 100.0;
    state.counters["per_visit_KiB"] = double(last - first) / 1024.0 / double(kVisits > 1 ? kVisits - 1 : 1);
    state.counters["rss_first_MiB"] = MiB(rssFirst);
    state.counters["rss_last_MiB"] = MiB(rssLast);
    if (growth > kAllowedGrowth) {
        char message[160];
        std::snprintf(message, sizeof message, "memory grew %.1f%% over %d level visits (%.1f MiB to %.1f MiB)",
                      growth * 100.0, kVisits, MiB(first), MiB(last));
        state.SkipWithError(message);
    }
}
BENCHMARK(BM_LevelVisitsKeepNothing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
