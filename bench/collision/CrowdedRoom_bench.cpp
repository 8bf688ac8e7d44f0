// Frames of the real frame loop over a crowded room: a writer-made game (CrowdedRoomGame.cpp) of
// N boxes of 16 x 16 in a 1280 x 720 room, run headless and unthrottled (TOLVANE_UNTHROTTLED) on the
// recording graphics device. Each box falls and bounces in its Step and its overlaps are counted
// either with instance_place_list in its End Step or with a collision event with its own object.
//
// Baseline: the same boxes as plain structs in one loop, the same moves, and the same overlaps
// counted through a uniform grid. Every engine run also runs the baseline over the same frames and
// reports the pairs both found (they must be equal) and the ratio of the times per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CrowdedRoomGame.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Object_Collision.h"
#include "RecordingDevice.h"
#include "TestWorld.h"

namespace {

using namespace crowd;

constexpr int32_t kBoxSprite = 0;
constexpr int kSettleFrames = 10;
// Frames timed: the same for every run, so that each form and the baseline count the same pairs
// (the crowd's spread changes over the first few hundred frames).
constexpr int kTimedFrames = 40;

bool BoxSprite(int32_t sprite, CollisionSpriteInfo* out) {
    if (sprite != kBoxSprite) return false;
    *out = CollisionSpriteInfo{1, 0, 0, kBoxSize - 1, kBoxSize - 1, 0, 0, 0, false, {}};
    return true;
}

// ---- The baseline -------------------------------------------------------------------------------

// The generator of the game's scr_crowd_random, in the same doubles.
struct PlainRandom {
    double seed = kSeed;
    double Next() {
        seed = std::fmod(seed * kRandomFactor, kRandomModulus);
        return seed / kRandomModulus;
    }
};

struct PlainBox {
    float x, y;  // as an instance keeps its position
    double vx, vy;
};

// An edge pixel counts where the shared part of two boxes covers its centre.
bool CoversCentre(float lo, float hi) { return std::floor(lo + 0.49999f) != std::floor(hi + 0.5f); }

class PlainCrowd {
public:
    explicit PlainCrowd(int n) : m_boxes(size_t(n)) {
        PlainRandom random;
        for (PlainBox& b : m_boxes) {
            b.x = float(random.Next() * (kRoomWidth - kBoxSize));
            b.y = float(random.Next() * (kRoomHeight - kBoxSize));
            b.vx = random.Next() * 6 - 3;
            b.vy = random.Next() * 6 - 3;
        }
        m_cellStart.resize(size_t(kCols * kRows + 1));
        m_inCell.resize(m_boxes.size());
    }

    // One frame: every box moved, then the overlapping pairs counted once each.
    int64_t Frame() {
        for (PlainBox& b : m_boxes) {
            b.vy += kGravity;
            b.x = float(double(b.x) + b.vx);
            b.y = float(double(b.y) + b.vy);
            if (b.x < 0 || b.x > kRoomWidth - kBoxSize) {
                b.vx = -b.vx;
                b.x = float(b.x < 0 ? -double(b.x) : 2.0 * (kRoomWidth - kBoxSize) - double(b.x));
            }
            if (b.y < 0 || b.y > kRoomHeight - kBoxSize) {
                b.vy = -b.vy;
                b.y = float(b.y < 0 ? -double(b.y) : 2.0 * (kRoomHeight - kBoxSize) - double(b.y));
            }
        }
        // Each box in the cell of its top left corner, the cells filled by a counting sort.
        std::fill(m_cellStart.begin(), m_cellStart.end(), 0);
        for (const PlainBox& b : m_boxes) ++m_cellStart[size_t(CellOf(b) + 1)];
        for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
        m_fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
        for (size_t i = 0; i < m_boxes.size(); ++i) m_inCell[size_t(m_fill[size_t(CellOf(m_boxes[i]))]++)] = int32_t(i);
        int64_t pairs = 0;
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            const PlainBox& a = m_boxes[i];
            int cx = int(a.x) / kCell, cy = int(a.y) / kCell;
            for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, kRows - 1); ++y)
                for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, kCols - 1); ++x)
                    for (int32_t at = m_cellStart[size_t(y * kCols + x)]; at < m_cellStart[size_t(y * kCols + x + 1)];
                         ++at) {
                        size_t j = size_t(m_inCell[size_t(at)]);
                        if (j <= i) continue;
                        const PlainBox& b = m_boxes[j];
                        float aRight = float(kBoxSize) + a.x, aBottom = float(kBoxSize) + a.y;
                        float bRight = float(kBoxSize) + b.x, bBottom = float(kBoxSize) + b.y;
                        if (b.x >= aRight || a.x >= bRight || b.y >= aBottom || a.y >= bBottom) continue;
                        if (CoversCentre(std::max(a.x, b.x), std::min(aRight, bRight)) &&
                            CoversCentre(std::max(a.y, b.y), std::min(aBottom, bBottom)))
                            ++pairs;
                    }
        }
        return pairs;
    }

private:
    static constexpr int kCell = 32, kCols = kRoomWidth / kCell + 1, kRows = kRoomHeight / kCell + 1;
    static int CellOf(const PlainBox& b) { return int(b.y) / kCell * kCols + int(b.x) / kCell; }

    std::vector<PlainBox> m_boxes;
    std::vector<int32_t> m_cellStart, m_fill, m_inCell;
};

// The baseline over the frames an engine run timed: seconds per frame and pairs per frame.
struct PlainRun {
    double secondsPerFrame;
    double pairsPerFrame;
};

PlainRun RunPlain(int n, int64_t frames) {
    PlainCrowd crowd(n);
    for (int f = 0; f < kSettleFrames; ++f) crowd.Frame();
    int64_t pairs = 0;
    auto start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < frames; ++f) pairs += crowd.Frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(pairs);
    double count = double(std::max<int64_t>(frames, 1));
    return {seconds / count, double(pairs) / count};
}

// ---- The game -----------------------------------------------------------------------------------

std::unique_ptr<TestWorld> BootCrowd(int32_t boxObject, int count) {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    setenv("TOLVANE_GRAPHICS", "recording", 1);
    WorldObject control{"obj_crowd_control"}, box{"obj_crowd_box"};
    WorldObject listBox{"obj_crowd_list_box", "obj_crowd_box"}, eventBox{"obj_crowd_event_box", "obj_crowd_box"};
    control.visible = false;
    for (WorldObject* o : {&box, &listBox, &eventBox}) {
        o->sprite = kBoxSprite;
        o->visible = false;
    }
    auto world = std::make_unique<TestWorld>(std::vector<WorldObject>{control, box, listBox, eventBox});
    datafile::RoomEntry room;
    room.name = "rm_crowd";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    for (int i = 0; i <= count; ++i) {
        datafile::PlacedInstance placed;
        placed.object = i == 0 ? kObjControl : boxObject;
        placed.id = uint32_t(100001 + i);
        room.instances.push_back(placed);
    }
    world->UseRoom(room);
    world->BeforeStart([] { Collision_SpriteServices().spriteInfo = BoxSprite; });
    if (!world->Boot()) return nullptr;
    // The call log is for tests that read it; the drawing benchmarks run without it.
    if (RecordingLog* log = RecordingDevice_Log(GR_D3D_Device)) log->enabled = false;
    return world;
}

void BM_CrowdedRoom(benchmark::State& state) {
    int32_t boxObject = state.range(0) == 0 ? kObjListBox : kObjEventBox;
    int count = int(state.range(1));
    auto world = BootCrowd(boxObject, count);
    if (!world) {
        state.SkipWithError("the runner did not start");
        return;
    }
    world->Step(kSettleFrames);
    double touchesBefore = world->Global(v::touches).Real();
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world->Step(1);
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Both forms see each pair from both sides.
    double pairs = (world->Global(v::touches).Real() - touchesBefore) / 2;
    world.reset();
    Collision_SpriteServices().spriteInfo = nullptr;

    PlainRun plain = RunPlain(count, frames);
    double perFrame = seconds / double(std::max<int64_t>(frames, 1));
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["us/frame"] = perFrame * 1e6;
    state.counters["pairs/frame"] = pairs / double(std::max<int64_t>(frames, 1));
    state.counters["plain_pairs/frame"] = plain.pairsPerFrame;
    state.counters["plain_us/frame"] = plain.secondsPerFrame * 1e6;
    state.counters["x_plain"] = plain.secondsPerFrame > 0 ? perFrame / plain.secondsPerFrame : 0;
    state.SetLabel(state.range(0) == 0 ? "instance_place_list" : "collision event");
}
BENCHMARK(BM_CrowdedRoom)
    ->ArgNames({"events", "n"})
    ->ArgsProduct({{0, 1}, {0, 500, 5000}})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_CrowdedRoom_PlainGrid(benchmark::State& state) {
    PlainCrowd crowd(int(state.range(0)));
    for (int f = 0; f < kSettleFrames; ++f) crowd.Frame();
    int64_t frames = 0, pairs = 0;
    for (auto _ : state) {
        pairs += crowd.Frame();
        ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["pairs/frame"] = double(pairs) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_CrowdedRoom_PlainGrid)
    ->ArgName("n")
    ->Arg(0)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
