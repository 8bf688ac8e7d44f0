// Finding and linking elements on a layer of 10,000 elements: the room's maps, cache and pools
// against a plain baseline (a walk of the list for finding; new, delete, a std::list and a
// std::unordered_map for linking).
#include <benchmark/benchmark.h>

#include <list>
#include <random>
#include <unordered_map>
#include <vector>

#include "Room_Class.h"
#include "Room_Layers.h"

namespace {

constexpr int kElements = 10000;

// Each benchmark builds its own filled layer before its timing loop starts, so the 10,000
// additions are not part of the measured time.
struct Filled {
    CRoom room;
    CLayer* layer;
    std::vector<int32_t> ids;
    std::vector<int32_t> order;  // a shuffled lookup order
    Filled() {
        layer = Layer_Create(&room, 0, "L");
        for (int i = 0; i < kElements; ++i)
            ids.push_back(Layer_AddElement(&room, layer, LayerElement_New(LAYER_ELEMENT_SPRITE), false));
        order = ids;
        // The fixed seed gives the same lookup order to each benchmark and run of a build.
        // Shuffling keeps lookups from following the order in which the elements were linked.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    }
};

void BM_Find_RoomMap(benchmark::State& state) {
    Filled f;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayerElement_FindById(&f.room, f.order[i], nullptr));
        // Wrapping by comparison keeps a division out of the timed loop.
        if (++i == f.order.size()) i = 0;
    }
}
BENCHMARK(BM_Find_RoomMap);

// Asks for the same id every turn, so from the second turn on each lookup repeats the one before
// it. BM_Find_RoomMap moves to another id each turn.
void BM_Find_RoomCacheRepeat(benchmark::State& state) {
    Filled f;
    for (auto _ : state) benchmark::DoNotOptimize(LayerElement_FindById(&f.room, f.order[0], nullptr));
}
BENCHMARK(BM_Find_RoomCacheRepeat);

void BM_Find_BaselineListWalk(benchmark::State& state) {
    Filled f;
    size_t i = 0;
    for (auto _ : state) {
        CLayerElement* hit = nullptr;
        // Over one full pass of the order each element is sought once, so a walk visits about
        // 5,000 elements on average.
        for (CLayerElement* e = f.layer->elementsFirst; e; e = e->next)
            if (e->id == f.order[i]) {
                hit = e;
                break;
            }
        benchmark::DoNotOptimize(hit);
        if (++i == f.order.size()) i = 0;
    }
}
BENCHMARK(BM_Find_BaselineListWalk);

void BM_Find_BaselineUnorderedMap(benchmark::State& state) {
    Filled f;
    std::unordered_map<int32_t, CLayerElement*> map;
    for (CLayerElement* e = f.layer->elementsFirst; e; e = e->next) map[e->id] = e;
    size_t i = 0;
    for (auto _ : state) {
        // The result is used without a check against end(), which holds because the order is a
        // permutation of ids that are all on the layer.
        benchmark::DoNotOptimize(map.find(f.order[i])->second);
        if (++i == f.order.size()) i = 0;
    }
}
BENCHMARK(BM_Find_BaselineUnorderedMap);

// One element linked onto the full layer and removed again.
void BM_LinkRemove_RoomPools(benchmark::State& state) {
    Filled f;
    for (auto _ : state) {
        // Each turn adds one element and destroys it by its id, so the layer is back at 10,000
        // elements and the cost does not drift with the number of iterations.
        int32_t id = Layer_AddElement(&f.room, f.layer, LayerElement_New(LAYER_ELEMENT_SPRITE), false);
        LayerElement_Destroy(&f.room, id, false, false);
    }
}
BENCHMARK(BM_LinkRemove_RoomPools);

void BM_LinkRemove_Baseline(benchmark::State& state) {
    struct Plain {
        int32_t id;
    };
    std::list<Plain*> list;
    // Storing list iterators works because std::list keeps them valid while other nodes come and
    // go.
    std::unordered_map<int32_t, std::list<Plain*>::iterator> map;
    for (int i = 0; i < kElements; ++i) {
        list.push_front(new Plain{i});
        map[i] = list.begin();
    }
    int32_t next = kElements;
    for (auto _ : state) {
        auto* p = new Plain{next++};
        list.push_front(p);
        map[p->id] = list.begin();
        auto at = map.find(p->id);
        // The record is deleted first, while the iterator can still be read, then the node goes,
        // and the map entry holding that iterator goes last.
        delete *at->second;
        list.erase(at->second);
        map.erase(at);
    }
    for (Plain* p : list) delete p;
}
BENCHMARK(BM_LinkRemove_Baseline);

}  // namespace
