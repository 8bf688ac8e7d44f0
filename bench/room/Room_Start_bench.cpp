// Room start and room upkeep.
//
// BM_RoomStart: a live room filled from a room of 5,000 placed instances, 20 layers (the
// instances spread over 10 instance layers) and a 256 x 256 tilemap: the layers and elements
// copied, every instance made and put on its layer. Goal <= 10 ms. Baseline: the same number of
// plain records allocated and filled, and the cells copied.
//
// BM_RemoveDestroyed: 1,000 destroyed instances taken out of a room of 10,000. Baseline: the
// same removal from a plain vector of pointers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"

namespace {

constexpr int kStartInstances = 5000, kLayers = 20, kCells = 256;

void MakeRoomData() {
    RoomData data;
    data.name = "rm_bench";
    for (int i = 0; i < kStartInstances; ++i) {
        RoomInstanceData placed;
        placed.id = 100001 + i;
        placed.x = i % 1000;
        placed.y = i / 1000;
        data.instances.push_back(placed);
    }
    Room_Table() = {data};
    CRoom* pattern = Room_Pattern(0);
    for (int l = 0; l < kLayers; ++l) {
        CLayer* layer = Layer_Create(nullptr, l * 10, "Layer");
        layer->id = 1000 + l;
        Layer_InsertByDepth(pattern, layer);
        Layer_NoteRoomLayerId(layer->id);
    }
    // Each placed instance has its element on one of the first half of the layers, as a loaded
    // room's instance layers list their ids.
    for (int i = 0; i < kStartInstances; ++i) {
        auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(LAYER_ELEMENT_INSTANCE));
        e->instanceId = 100001 + i;
        Layer_LinkElement(pattern, Layer_FindById(pattern, 1000 + i % (kLayers / 2)), e, false);
    }
    auto* map = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
    Tilemap_Create(map, kCells, kCells);
    for (int i = 0; i < kCells * kCells; ++i) map->cells[i] = uint32_t(i & 0xFF);
    map->id = Layer_TakeElementId();
    Layer_LinkElement(pattern, Layer_FindById(pattern, 1000 + kLayers - 1), map, true);
}

void BM_RoomStart(benchmark::State& state) {
    MakeRoomData();
    for (auto _ : state) {
        auto room = std::make_unique<CRoom>();
        CRoom_Fill(room.get(), 0);
        benchmark::DoNotOptimize(room->active.data());
        state.PauseTiming();
        CRoom_Free(room.get());
        room.reset();
        state.ResumeTiming();
    }
    Room_ResetTable();
}
BENCHMARK(BM_RoomStart)->Unit(benchmark::kMillisecond);

struct PlainRecord {
    int32_t id, object, layer;
    float x, y, xscale, yscale, alpha;
    char rest[400];  // about an instance's size
};

void BM_RoomStartBaseline(benchmark::State& state) {
    std::vector<uint32_t> cells(kCells * kCells, 7);
    for (auto _ : state) {
        std::vector<std::unique_ptr<PlainRecord>> records;
        records.reserve(kStartInstances);
        for (int i = 0; i < kStartInstances; ++i) {
            auto r = std::make_unique<PlainRecord>();
            r->id = i;
            r->x = float(i);
            records.push_back(std::move(r));
        }
        std::vector<uint32_t> copy(cells);
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_RoomStartBaseline)->Unit(benchmark::kMillisecond);

constexpr int kRoomInstances = 10000, kDestroyed = 1000;

void BM_RemoveDestroyed(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<CRoom>();
        CLayer* layer = Layer_Create(room.get(), 0, "Instances");
        for (int i = 0; i < kRoomInstances; ++i) {
            CInstance* instance = Instance_Create(float(i), 0, 0, 100001 + i);
            room->active.push_back(instance);
            Room_AddInstanceToLayer(room.get(), instance, layer);
        }
        for (int i = 0; i < kRoomInstances; i += kRoomInstances / kDestroyed)
            room->active[size_t(i)]->m_instFlags |= INSTANCE_DESTROYED;
        state.ResumeTiming();
        CRoom_RemoveMarkedInstances(room.get());
        state.PauseTiming();
        CRoom_Free(room.get());
        room.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveDestroyed)->Unit(benchmark::kMicrosecond);

void BM_RemoveDestroyedBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<PlainRecord>> records;
        std::vector<PlainRecord*> live;
        for (int i = 0; i < kRoomInstances; ++i) {
            records.push_back(std::make_unique<PlainRecord>());
            records.back()->id = i % (kRoomInstances / kDestroyed) == 0 ? -1 : i;
            live.push_back(records.back().get());
        }
        state.ResumeTiming();
        live.erase(std::remove_if(live.begin(), live.end(), [](const PlainRecord* r) { return r->id < 0; }), live.end());
        for (auto& r : records)
            if (r->id < 0) r.reset();
        benchmark::DoNotOptimize(live.data());
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveDestroyedBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
