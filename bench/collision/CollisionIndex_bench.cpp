// The collision index against the plain walks it replaces: box queries, the per-step upkeep and
// pair pass of moving colliders, and a place test that stops at the first hit.
#include "CollisionIndex.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Sets the collision index and its tree against plain loops over the same boxes, in three
// settings: counting the boxes in a rectangle, a full step of moving colliders, and a search for
// one hit. Fixed seeds give both sides of a comparison the same boxes and queries. In the moving
// setting a step changes the rectangles and marks the boxes dirty, and the index then calls back
// into the world to refresh them and to ask about pairs. The tree and the lists hold box
// addresses, so a vector of boxes must not be resized once it is in use.
constexpr float kWorld = 4000.0f;

struct Box {
    RTreeRect rect;
    // The rectangle under which the tree holds the box. It lags behind `rect` from a move until
    // the next refresh, and the tree needs the old one to find the entry.
    RTreeRect stored;
    float vx, vy;
    bool inTree = false;
    // Lent to the index by reference through PassOf; it starts at -1.
    int32_t pass = -1;
    CollisionListLink dirty, collider;
    RTreeLeafSlot leaf;  // lent to the index's tree, as the game's instances lend theirs
};

std::vector<Box> MakeBoxes(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0, kWorld), speed(-3, 3);
    std::vector<Box> boxes(static_cast<size_t>(n));
    for (Box& b : boxes) {
        float x = pos(rng), y = pos(rng);
        b.rect = {x, y, x + 16, y + 16};
        b.vx = speed(rng);
        b.vy = speed(rng);
        // The links point back to their box. Returning the vector keeps its elements where they
        // are, so these addresses stay good.
        b.dirty.item = b.collider.item = &b;
    }
    return boxes;
}

// There are 256 queries, a power of two, so the benchmarks can cycle through them with `& 255`.
std::vector<RTreeRect> MakeQueries(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, kWorld);
    std::vector<RTreeRect> q(static_cast<size_t>(n));
    for (RTreeRect& r : q) {
        float x = pos(rng), y = pos(rng);
        r = {x, y, x + 64, y + 64};
    }
    return q;
}

// Stored boxes in a tree, and the query rectangles, scaled to size × size.
struct StoredBoxes {
    // Declared before the tree, which stores pointers to these elements.
    std::vector<Box> boxes;
    RTree tree;
    std::vector<RTreeRect> queries = MakeQueries(256);
    StoredBoxes(unsigned seed, float size) : boxes(MakeBoxes(5000, seed)) {
        for (Box& b : boxes) tree.Insert(b.rect, &b);
        // Keeps the position and replaces the far corner: size 64 for the counting queries, 16 for
        // the place test.
        for (RTreeRect& q : queries) q = {q.minX, q.minY, q.minX + size, q.minY + size};
    }
};

// Returning true lets the search go on, so `ctx` ends up with the full number of hits.
bool CountHit(void*, void* ctx) {
    ++*static_cast<int*>(ctx);
    return true;
}

void BM_BoxQuery_Tree(benchmark::State& state) {
    StoredBoxes s(1, 64);
    size_t i = 0;
    for (auto _ : state) {
        int hits = 0;
        s.tree.Search(s.queries[i++ & 255], CountHit, &hits);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BoxQuery_Tree);

void BM_BoxQuery_BruteForce(benchmark::State& state) {
    StoredBoxes s(1, 64);
    size_t i = 0;
    for (auto _ : state) {
        const RTreeRect& q = s.queries[i++ & 255];
        int hits = 0;
        // Tests all 5000 boxes per query, although a 64 × 64 query meets only about two: 5000 * 80
        // * 80 / 4000².
        for (Box& b : s.boxes)
            if (RTreeRect_Overlaps(b.rect, q)) CountHit(&b, &hits);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BoxQuery_BruteForce);

// Every box moves each step: marked dirty, re-entered, and looked at as a collider.
struct MovingWorld : ICollisionClient {
    CollisionIndex index;
    std::vector<Box> boxes;
    int64_t pairsSeen = 0;

    explicit MovingWorld(int n) : boxes(MakeBoxes(n, 3)) {
        // Set before the first RefreshBox below, so the boxes' own slots are known when they enter
        // the tree.
        index.UseLeafSlots([](void* p) { return &B(p).leaf; });
        for (Box& b : boxes) {
            RefreshBox(&b);
            index.Colliders().PushFront(&b.collider);
        }
    }
    // The index hands back the plain pointers it was given, and here these are always Box
    // addresses.
    static Box& B(void* p) { return *static_cast<Box*>(p); }
    void Move() {
        for (Box& b : boxes) {
            float dx = b.vx, dy = b.vy;
            // The test looks at the next position, and speed and step turn together: with maxX at
            // 3999 and a speed of 2.5 the edge would reach 4001.5, so the box goes back to 3996.5
            // in this same step.
            if (b.rect.minX + dx < 0 || b.rect.maxX + dx > kWorld) b.vx = dx = -dx;
            if (b.rect.minY + dy < 0 || b.rect.maxY + dy > kWorld) b.vy = dy = -dy;
            b.rect = {b.rect.minX + dx, b.rect.minY + dy, b.rect.maxX + dx, b.rect.maxY + dy};
            // Marked after the rectangle has changed; `stored` keeps the old one until the index
            // asks for a refresh.
            index.MarkDirty(&b.dirty, &b.collider);
        }
    }
    bool IsActive(void*) override { return true; }
    bool IsDeactivated(void*) override { return false; }
    void RefreshBox(void* p) override {
        Box& b = B(p);
        // Move gets the old rectangle and whether the box was entered at all, and its result is
        // kept because the next call has to name the rectangle now in the tree.
        b.stored = index.Move(p, b.stored, b.inTree, b.rect);
        b.inTree = true;
    }
    RTreeRect Rect(void* p) override { return B(p).rect; }
    CollisionListLink* ColliderLink(void* p) override { return &B(p).collider; }
    int32_t& PassOf(void* p) override { return B(p).pass; }
    bool IsParticipant(void*) override { return true; }
    bool WantsPair(void*, void*) override { return true; }
    bool HasAnimatedPreciseMask(void*) override { return false; }
    bool Collides(void*, void*, bool) override {
        // Counts the pairs the index asks about. Answering false reports no collision, so the
        // phase measures finding pairs and not reacting to them.
        ++pairsSeen;
        return false;
    }
    bool IsSolid(void*) override { return false; }
    void MoveBack(void*) override {}
    void PerformCollisionEvent(void*, void*) override {}
    void StepAndMove(void*) override {}
};

void BM_CollisionPhase_2000Moving(benchmark::State& state) {
    MovingWorld world(2000);
    for (auto _ : state) {
        world.Move();
        world.index.ProcessEvents(world);
    }
    // kAvgIterations divides the total by the number of iterations, which gives pairs per step.
    state.counters["pairs/step"] =
        benchmark::Counter(double(world.pairsSeen), benchmark::Counter::kAvgIterations);
    state.counters["height"] = world.index.Tree()->Height();
}
BENCHMARK(BM_CollisionPhase_2000Moving)->Unit(benchmark::kMicrosecond);

// The same phase with one tree search per collider, as it finds pairs when colliders are few.
void BM_CollisionPhase_2000Moving_TreeSearches(benchmark::State& state) {
    MovingWorld world(2000);
    // Chosen before the first step, so the whole run uses this finder.
    world.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
    for (auto _ : state) {
        world.Move();
        world.index.ProcessEvents(world);
    }
    state.counters["pairs/step"] =
        benchmark::Counter(double(world.pairsSeen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CollisionPhase_2000Moving_TreeSearches)->Unit(benchmark::kMicrosecond);

// The baseline: every moving box against every other, each step.
void BM_CollisionPhase_2000Moving_AllPairs(benchmark::State& state) {
    MovingWorld world(2000);
    for (auto _ : state) {
        world.Move();
        int64_t pairs = 0;
        // Starting j after i visits a pair once: 2000 * 1999 / 2 = 1,999,000 tests per step.
        for (size_t i = 0; i < world.boxes.size(); ++i)
            for (size_t j = i + 1; j < world.boxes.size(); ++j)
                if (RTreeRect_Overlaps(world.boxes[i].rect, world.boxes[j].rect)) ++pairs;
        // Move has entered the boxes in both lists and ProcessEvents does not run here, so they
        // are emptied by hand before the next step.
        world.index.Colliders().Clear();
        world.index.Dirty().Clear();
        benchmark::DoNotOptimize(pairs);
    }
}
BENCHMARK(BM_CollisionPhase_2000Moving_AllPairs)->Unit(benchmark::kMicrosecond);

// A place test: the first stored box meeting a 16×16 box at a probe position; most probes
// find nothing, which is the common answer of a free-place check.
struct FirstHit {
    void* found = nullptr;
};

void BM_PlaceMeeting_Tree(benchmark::State& state) {
    StoredBoxes s(5, 16);
    size_t i = 0;
    for (auto _ : state) {
        FirstHit hit;
        s.tree.Search(
            s.queries[i++ & 255],
            [](void* item, void* ctx) {
                static_cast<FirstHit*>(ctx)->found = item;
                // False ends the search at the first hit.
                return false;
            },
            &hit);
        benchmark::DoNotOptimize(hit.found);
    }
}
BENCHMARK(BM_PlaceMeeting_Tree);

void BM_PlaceMeeting_Linear(benchmark::State& state) {
    // Same seed and size as the tree's run. A probe meets about 0.3 boxes on average, so the loop
    // usually walks all 5000. When several boxes overlap the probe, this finds the one with the
    // lowest index, and the tree may find another.
    StoredBoxes s(5, 16);
    size_t i = 0;
    for (auto _ : state) {
        const RTreeRect& p = s.queries[i++ & 255];
        void* found = nullptr;
        for (Box& b : s.boxes)
            if (RTreeRect_Overlaps(b.rect, p)) {
                found = &b;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlaceMeeting_Linear);

}  // namespace
