// mp_grid_path over a 256 x 256 grid of walls with gaps, corner to corner, against a plain
// breadth-first search over the same cells (std::queue, separate visited array, no path written).
#include "Motion_Grid.h"
#include "Path_Class.h"
#include "Path_Main.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <vector>

namespace {

constexpr int32_t kSize = 256, kCell = 16;

// Every fourth column is a wall with one gap, alternating top and bottom: a long snaking route.
bool Blocked(int32_t h, int32_t v) {
    if (h % 4 != 2) return false;
    const bool gapAtTop = (h / 4) % 2 == 0;
    return gapAtTop ? v != 0 : v != kSize - 1;
}

int32_t MakeGrid() {
    const int32_t g = MPGrid_Create(0, 0, kSize, kSize, kCell, kCell);
    CGrid* grid = MPGrid_Get(g);
    for (int32_t h = 0; h < kSize; ++h)
        for (int32_t v = 0; v < kSize; ++v)
            if (Blocked(h, v)) grid->SetCell(h, v, -1);
    return g;
}

void BM_MPGridPath(benchmark::State& state) {
    const int32_t g = MakeGrid();
    const int32_t p = Path_Add();
    const bool diagonal = state.range(0) != 0;
    for (auto _ : state) {
        const bool ok = MPGrid_Path(g, Path_Get(p), 8, 8, kSize * kCell - 8, kSize * kCell - 8, diagonal);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["points"] = double(Path_Get(p)->GetNumber());
    MPGrid_FreeAll();
    Path_FreeAll();
}
BENCHMARK(BM_MPGridPath)->Arg(0)->Arg(1);

// The baseline: the same search without the shared ring or the route written into a path.
void BM_PlainBFS(benchmark::State& state) {
    std::vector<uint8_t> blocked(size_t(kSize) * kSize);
    for (int32_t h = 0; h < kSize; ++h)
        for (int32_t v = 0; v < kSize; ++v) blocked[size_t(h) * kSize + v] = Blocked(h, v);
    const int32_t goal = kSize * kSize - 1;
    for (auto _ : state) {
        std::vector<int32_t> distance(blocked.size(), -1);
        std::queue<int32_t> queue;
        distance[0] = 0;
        queue.push(0);
        while (!queue.empty()) {
            const int32_t l = queue.front();
            queue.pop();
            if (l == goal) break;
            const int32_t h = l / kSize, v = l % kSize;
            const int32_t next[4] = {h > 0 ? l - kSize : -1, h < kSize - 1 ? l + kSize : -1, v > 0 ? l - 1 : -1,
                                     v < kSize - 1 ? l + 1 : -1};
            for (int32_t n : next)
                if (n >= 0 && !blocked[size_t(n)] && distance[size_t(n)] < 0) {
                    distance[size_t(n)] = distance[size_t(l)] + 1;
                    queue.push(n);
                }
        }
        benchmark::DoNotOptimize(distance.data());
    }
}
BENCHMARK(BM_PlainBFS);

}  // namespace
