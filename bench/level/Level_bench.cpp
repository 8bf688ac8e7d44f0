// The game's own cost per frame. The shipped data file is booted headless with the recording
// device, played from start-up to the first world map by the recorded path's keys, and sent to a
// level; then each benchmark iteration is one turn of the real frame loop there: the step and the
// draw of every instance, layer and tile of the level. The frame budget is 1/8 of a 60 Hz frame
// on one core (2.083 ms); the `budget` counter is a frame's share of it (≤ 1 meets it).
//
// Baseline: the same frame loop in rm_3, an empty room, with the same controller and persistent
// instances around: what a frame costs the game before any level is in it.
//
// BM_LevelFrame_HeadlessGL: the same levels' frames on the device the program chooses headless
// (OpenGL, in software where there is no GPU): the game's frame and the rasteriser's together,
// against the same budget. Nothing reads these frames, so the device draws only the passes whose
// pixels something could still see (a surface the game reads, one kept from frame to frame).
//
// BM_LevelFrame_HeadlessGL_Read: one of them on that device with the frame presented read back
// each turn, as a frame log or a dump does: every pass of every frame is then seen and drawn.
//
// And the whole recorded path as the player's program runs it: Tolvane, headless and unthrottled,
// plays the recording from start-up into the first level; `speed` is the frames played per
// second of wall time over 60, the speed over real time (target ≥ 50), start-up included;
// `speed_played` leaves the start-up and the end out. Its baseline: the same program started, run
// one frame and ended.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "DirectX11/Graphics_DisplayM.h"
#include "Facade.h"
#include "GameWorld.h"
#include "IO_Main.h"
#include "Map_Start.h"
#include "Path_Recording.h"
#include "Program_Child.h"
#include "Slot_Map.h"

namespace {

namespace fs = std::filesystem;
using namespace path_recording;

// The levels measured; the busiest tutorial level first, the busiest room of the first world's
// later levels (level 2's), and last the three costliest demo levels: Ruby Recesses, lit, hazed and
// full of lava, the tropics, its lagoon of swim regions and its tide, and the busiest of all, the
// depot, its platforms, tracks, launchers and lights. A room the data file lacks is skipped with a
// message.
const char* const kLevels[] = {"rm_level_tut1", "rm_level_tut2", "rm_level_tut3", "rm_level_tut4", "rm_level_11_a",
                               "rm_level_12",   "rm_61",         "rm_69",         "rm_68"};
const char* const kEmptyRoom = "rm_3";
constexpr const char* kMapRoom = "rm_worldmap_2";
constexpr double kBudgetSeconds = 1.0 / 60.0 / 8.0;
// Run as CI's check (TOLVANE_BENCH_CHECK, under the sanitizers), each benchmark only shows that
// its set-up works: the levels are entered from the disclaimer, where the start-up has handed
// over and the game waits for a key, a few turns are measured and the path's first turns are
// played once.
const bool kCheck = std::getenv("TOLVANE_BENCH_CHECK") != nullptr;
// Turns in the level before measuring: its card shown and gone, its instances started.
const int kSettleTurns = kCheck ? 20 : 400;
// Turns measured, 15 s of play: a fixed count, as each run boots the game and plays to the map.
const int kMeasuredTurns = kCheck ? 10 : 900;
const int kPathTurns = kCheck ? 120 : kNewPlayersPathTurns;

txl::Builtin kRoomGoto{"room_goto"};
txl::Builtin kAssetIndex{"asset_get_index"};
txl::VariableName kRoom{"room"};

int32_t RoomNow() { return txl::BuiltinGlobal(kRoom).Int(); }
int32_t RoomNamed(const char* name) { return kAssetIndex(Value(name)).Int(); }

// The game on the first world map after a new game's slot is continued, as the path reaches it;
// null (with the reason) when it did not get there.
// recording: on the recording device, else on the one the program would choose.
std::unique_ptr<GameWorld> BootToTheMap(bool recording, std::string* why) {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    setenv("TOLVANE_AUDIO", "null", 1);
    if (!map_start::NewGamesSaveArea(kPathTurns, why)) return nullptr;
    auto world = std::make_unique<GameWorld>(TOLVANE_GAME_DATA_FILE, fs::path(TOLVANE_GAME_DATA_FILE).parent_path().string(),
                                             recording);
    if (!kCheck) world->BeforeStart(map_start::PlaybackToTheMap);
    if (!world->Boot()) {
        *why = "the game did not start: " + world->Log();
        return nullptr;
    }
    const int32_t map = RoomNamed(kMapRoom), disclaimer = 1;
    if (kCheck) {
        for (int turn = 0; turn < 60 && RoomNow() != disclaimer; ++turn) world->Step(1);
        if (RoomNow() != disclaimer) {
            *why = "the start-up did not hand over to the disclaimer";
            return nullptr;
        }
        return world;
    }
    // The playback holds no key past the title: nothing is held on the map or in the level.
    for (int turn = 0; turn < kPathTurns && RoomNow() != map; ++turn) world->Step(1);
    map_start::PlaybackOff();
    if (RoomNow() != map) {
        *why = std::string("the path did not reach ") + kMapRoom;
        return nullptr;
    }
    return world;
}

// readBack: the frame presented is read back after each turn.
void RunFramesIn(benchmark::State& state, const char* room, bool recording, bool readBack = false) {
    std::string why;
    auto world = BootToTheMap(recording, &why);
    if (!world) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int32_t index = RoomNamed(room);
    if (index < 0) {
        state.SkipWithError((std::string(room) + " is not in the game").c_str());
        return;
    }
    kRoomGoto(Value(index));
    world->Step(kSettleTurns);
    if (RoomNow() != index) {
        state.SkipWithError((std::string("the game left ") + room).c_str());
        return;
    }
    // The boot wrote the world's data file (tens of MB): flushed now, it does not hold up the
    // first file the level's frames sync (a frozen scene's picture) inside the timed frames.
    sync();
    const int32_t width = GR_D3D_BackBufferWidth(), height = GR_D3D_BackBufferHeight();
    std::vector<uint8_t> frame(readBack ? size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4 : 0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world->Step(1);
        if (readBack && !GR_D3D_ReadPresented(frame.data(), width, height)) {
            state.SkipWithError("the frame presented could not be read back");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The budget's share: a frame's seconds over the budget's.
    if (state.iterations() > 0) state.counters["budget"] = seconds / double(state.iterations()) / kBudgetSeconds;
}

const bool s_levelsRegistered = [] {
    for (const bool recording : {true, false})
        for (const char* level : kLevels)
            benchmark::RegisterBenchmark((std::string(recording ? "BM_LevelFrame/" : "BM_LevelFrame_HeadlessGL/") + level).c_str(),
                                         [level, recording](benchmark::State& state) { RunFramesIn(state, level, recording); })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime()
                ->Iterations(kMeasuredTurns);
    return true;
}();

void BM_LevelFrame_HeadlessGL_Read(benchmark::State& state) { RunFramesIn(state, "rm_level_12", false, true); }
BENCHMARK(BM_LevelFrame_HeadlessGL_Read)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kMeasuredTurns);

void BM_EmptyRoomFrame(benchmark::State& state) { RunFramesIn(state, kEmptyRoom, true); }
BENCHMARK(BM_EmptyRoomFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kMeasuredTurns);

// ---- The recorded path, played by the program -------------------------------------------------

// One headless, unthrottled run of the program for `turns` frames; false when it did not end
// with 0 in the time allowed.
// graphics: the device asked for (TOLVANE_GRAPHICS), empty for the program's own choice.
bool RunProgram(const fs::path& home, const std::vector<std::string>& extra, int turns, const std::string& graphics) {
    std::vector<std::string> env = {"TOLVANE_FRAMES=" + std::to_string(turns)};
    if (!graphics.empty()) env.push_back("TOLVANE_GRAPHICS=" + graphics);
    std::vector<std::string> args = {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA_FILE};
    args.insert(args.end(), extra.begin(), extra.end());
    // Bounded: a sanitizer build plays the path at about real time.
    return program_child::Finish(program_child::Start(home, args, env), std::chrono::seconds(240));
}

class Home {
public:
    Home() {
        char pattern[] = "/tmp/tolvane_pathbench_XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~Home() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Each iteration a fresh home, so no run finds the save of the one before.
void RunPath(benchmark::State& state, bool wholePath, const std::string& graphics) {
    Home home;
    if (home.Path().empty()) {
        state.SkipWithError("no folder for the runs");
        return;
    }
    const fs::path recording = home.Path() / "path.rec";
    {
        std::ofstream f(recording, std::ios::binary);
        const std::string records = Recording(NewPlayersPath(), kPathTurns);
        f.write(records.data(), std::streamsize(records.size()));
    }
    const int turns = wholePath ? kPathTurns : 1;
    int run = 0;
    // One program run in a fresh folder: its wall time in seconds, or a negative number when it
    // did not end well.
    auto runOnce = [&](bool playPath) {
        const fs::path folder = home.Path() / std::to_string(run++);
        fs::create_directories(folder);
        // The program's save area under its home: a new game's slot for the path to continue.
        if (!slot_map::WriteSlot(folder / "data" / "Tolvane")) return -1.0;
        std::vector<std::string> extra;
        if (playPath) extra = {"-playback", recording.string()};
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunProgram(folder, extra, playPath ? kPathTurns : 1, graphics);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::error_code ignored;
        if (ok) fs::remove_all(folder, ignored);
        return ok ? seconds : -1.0;
    };
    // The path's own frames: the program's start-up and end, timed once apart, come off each run.
    const double startAndEnd = wholePath ? runOnce(false) : 0.0;
    double played = 0.0;
    for (auto _ : state) {
        const double seconds = runOnce(wholePath);
        if (seconds < 0 || startAndEnd < 0) {
            state.SkipWithError("the program did not end well (see its output.txt)");
            break;
        }
        played += seconds - startAndEnd;
    }
    const double frames = double(state.iterations()) * turns;
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["speed"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    if (wholePath && played > 0) state.counters["speed_played"] = frames / 60.0 / played;
}

// On the device the program chooses headless (OpenGL, in software where there is no GPU), which
// draws every pixel; and on the recording device, which only takes the draws in, as the level's
// frame above is measured. A run is 3,950 frames: few runs say enough.
void BM_RecordedPath_HeadlessGL(benchmark::State& state) { RunPath(state, true, ""); }
BENCHMARK(BM_RecordedPath_HeadlessGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RecordedPath_Recording(benchmark::State& state) { RunPath(state, true, "recording"); }
BENCHMARK(BM_RecordedPath_Recording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCheck ? 1 : 3);

void BM_ProgramStartAndEnd_Recording(benchmark::State& state) { RunPath(state, false, "recording"); }
BENCHMARK(BM_ProgramStartAndEnd_Recording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCheck ? 1 : 3);

}  // namespace
