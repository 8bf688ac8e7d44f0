// Frames per second of the real frame loop on a writer-made room of N bouncing balls
// (1280 × 720, 16 × 16 boxes), each with a Step event written through the façade that adds
// gravity, moves the ball, bounces it off the room's edges and counts the other balls its box
// overlaps through instance_place_list. Nothing is drawn. The headless host runs unthrottled
// (TOLVANE_UNTHROTTLED), so a frame costs only its own work; the benchmark prints frames/s.
//
// Baseline: the same balls as plain records in one loop, the overlaps counted through a
// uniform grid of 32-pixel cells, and nothing else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FrameRateGame.h"
#include "Function_Collision.h"
#include "Object_Collision.h"
#include "TestWorld.h"

namespace {

using namespace framerate;

constexpr int32_t kBallSprite = 0;

bool BallSprite(int32_t sprite, CollisionSpriteInfo* out) {
    if (sprite != kBallSprite) return false;
    *out = CollisionSpriteInfo{1, 0, 0, kBallSize - 1, kBallSize - 1, 0, 0, 0, false, {}};
    return true;
}

// Ball i's start: spread over the room by a fixed pseudo-random sequence.
void StartOf(int i, int32_t* x, int32_t* y) {
    uint32_t h = uint32_t(i) * 2654435761u;
    *x = int32_t(h % uint32_t(kRoomWidth - kBallSize));
    *y = int32_t((h >> 12) % uint32_t(kRoomHeight - kBallSize));
}

std::unique_ptr<TestWorld> BootBalls(int count) {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    WorldObject ball{"obj_ball"};
    ball.sprite = kBallSprite;
    ball.visible = false;
    auto world = std::make_unique<TestWorld>(std::vector<WorldObject>{ball});
    datafile::RoomEntry room;
    room.name = "rm_balls";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    for (int i = 0; i < count; ++i) {
        datafile::PlacedInstance placed;
        StartOf(i, &placed.x, &placed.y);
        placed.object = kObjBall;
        placed.id = uint32_t(100001 + i);
        room.instances.push_back(placed);
    }
    world->UseRoom(room);
    // After the wiring: the balls' one sprite, and the list is a counter (the built-in answers
    // with the number of hits).
    world->BeforeStart([] {
        Collision_SpriteServices().spriteInfo = BallSprite;
        Collision_ListServices().listExists = [](int32_t list) { return list == kHitList; };
        Collision_ListServices().appendRefs = [](int32_t, uint32_t, const int32_t*, int32_t) {};
    });
    if (!world->Boot()) return nullptr;
    return world;
}

void BM_FrameRate_Balls(benchmark::State& state) {
    auto world = BootBalls(int(state.range(0)));
    if (!world) {
        state.SkipWithError("the runner did not start");
        return;
    }
    world->Step(10);  // settle: the index is built and every ball has moved
    OverlapsCounted() = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        world->Step(1);
        ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["overlaps/frame"] = double(OverlapsCounted()) / double(std::max<int64_t>(frames, 1));
    world.reset();
    Collision_SpriteServices().spriteInfo = nullptr;
    Collision_ListServices() = CollisionListServices{};
}
BENCHMARK(BM_FrameRate_Balls)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct PlainBall {
    float x, y, vx, vy;
    int32_t overlaps;
};

void BM_FrameRate_PlainBalls(benchmark::State& state) {
    std::vector<PlainBall> balls(size_t(state.range(0)));
    for (size_t i = 0; i < balls.size(); ++i) {
        int32_t x, y;
        StartOf(int(i), &x, &y);
        balls[i] = {float(x), float(y), float(std::fmod(x * 7.0, 9.0) - 4), float(std::fmod(y * 3.0, 5.0) - 2), 0};
    }
    constexpr int kCell = 32, kCols = kRoomWidth / kCell + 1, kRows = kRoomHeight / kCell + 1;
    std::vector<std::vector<int32_t>> grid(size_t(kCols * kRows));
    int64_t frames = 0, overlaps = 0;
    for (auto _ : state) {
        for (PlainBall& b : balls) {
            b.vy += 0.25f;
            b.x += b.vx;
            b.y += b.vy;
            if (b.x < 0 || b.x > kRoomWidth - kBallSize) {
                b.vx = -b.vx;
                b.x = b.x < 0 ? 0.0f : float(kRoomWidth - kBallSize);
            }
            if (b.y < 0 || b.y > kRoomHeight - kBallSize) {
                b.vy = -b.vy;
                b.y = b.y < 0 ? 0.0f : float(kRoomHeight - kBallSize);
            }
        }
        for (auto& cell : grid) cell.clear();
        for (size_t i = 0; i < balls.size(); ++i)
            grid[size_t(int(balls[i].y) / kCell * kCols + int(balls[i].x) / kCell)].push_back(int32_t(i));
        for (size_t i = 0; i < balls.size(); ++i) {
            PlainBall& b = balls[i];
            int cx = int(b.x) / kCell, cy = int(b.y) / kCell;
            b.overlaps = 0;
            for (int gy = std::max(cy - 1, 0); gy <= std::min(cy + 1, kRows - 1); ++gy)
                for (int gx = std::max(cx - 1, 0); gx <= std::min(cx + 1, kCols - 1); ++gx)
                    for (int32_t j : grid[size_t(gy * kCols + gx)]) {
                        const PlainBall& o = balls[size_t(j)];
                        if (size_t(j) != i && std::fabs(o.x - b.x) < kBallSize && std::fabs(o.y - b.y) < kBallSize)
                            ++b.overlaps;
                    }
            overlaps += b.overlaps;
        }
        ++frames;
        benchmark::DoNotOptimize(balls.data());
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["overlaps/frame"] = double(overlaps) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_FrameRate_PlainBalls)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
