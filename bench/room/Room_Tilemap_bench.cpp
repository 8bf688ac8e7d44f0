// tilemap_get_at_pixel over a 256 × 256 map of 16 × 16 tiles: the built-in as scripts call it
// (lookup by id, layer offset, single-precision mapping, clamping) against a plain baseline that
// divides a point into a flat array.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "BackgroundChunk.h"
#include "Background_Main.h"
#include "Code_Function.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Room_Class.h"
#include "Room_Functions.h"
#include "Room_Layers.h"
#include "Room_Tilemap.h"

namespace {

constexpr int kSide = 256, kTile = 16, kPoints = 4096;

CRoom* s_room = nullptr;

// Sets up what the built-in needs to run: a tile set loaded from a data file written in memory, a
// room with one tilemap on a layer, and the service that names the current room. Both benchmarks
// take their points from it.
struct Fixture {
    std::vector<uint8_t> file;
    CRoom room;
    int32_t map = -1;
    std::vector<std::pair<float, float>> points;
    Fixture() {
        datafile::DataFileWriter w;
        datafile::Chunk& pages = datafile::write_texture_pages(w, {{0, 256, 256}});
        datafile::BackgroundEntry set;
        set.name = "ts";
        set.texture_page = 0;
        set.tile_width = set.tile_height = kTile;
        set.columns = 16;
        set.tile_count = 256;
        datafile::write_backgrounds(w, {set}, &pages, 1);
        file = w.finish();
        g_GameHeader.modernRuntime = true;
        DataFileView view{file.data(), file.size()};
        // Only the background chunk is loaded; the texture page chunk is there because the tile
        // set's entry refers to it.
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("BGND")) Background_LoadChunk(chunk, view);
        });
        CLayer* layer = Layer_Create(&room, 0, "tiles");
        auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
        e->tileset = 0;
        Tilemap_Create(e, kSide, kSide);
        // As the map is 256 cells wide, the low byte of the index is the column: row 2, column 5
        // is cell 517, and 517 & 0xFF is 5.
        for (int i = 0; i < kSide * kSide; ++i) e->cells[i] = uint32_t(i & 0xFF);
        map = Layer_AddElement(&room, layer, e, false);
        std::mt19937 rng(11);
        // 256 cells of 16 pixels make 4,096 pixels a side, so the points spread over the whole
        // map. The fixed seed gives both benchmarks the same points.
        std::uniform_real_distribution<float> along(0.0f, float(kSide * kTile));
        for (int i = 0; i < kPoints; ++i) points.push_back({along(rng), along(rng)});
        s_room = &room;
        Layer_Services().currentRoom = [] { return s_room; };
        InitFunctions_Tilemap();
    }
    // The services, function table and backgrounds are global, and the library may call a
    // benchmark function several times to settle its iteration count, so each Fixture clears them
    // before the next one fills them again.
    ~Fixture() {
        Room_FreeLayers(&room, false);
        Layer_Services() = LayerServices{};
        Function_FreeTable();
        Background_FreeAll();
    }
};

void BM_TilemapGetAtPixel(benchmark::State& state) {
    Fixture f;
    int fn = -1;
    // The name is resolved once, ahead of the loop, so the timing covers the call by index and not
    // the search by name.
    Function_Find("tilemap_get_at_pixel", &fn);
    RValue args[3], result;
    RValue_InitReal(&args[0], f.map);
    RValue_InitReal(&args[1], 0);
    RValue_InitReal(&args[2], 0);
    RValue_InitReal(&result, 0);
    RValue* pointers[3] = {&args[0], &args[1], &args[2]};
    size_t i = 0;
    for (auto _ : state) {
        // Only the number changes each turn: RValue_InitReal has already set the arguments up as
        // reals, and the pointer array keeps pointing at them.
        args[1].real = f.points[i].first;
        args[2].real = f.points[i].second;
        Function_CallByIndex(nullptr, nullptr, result, 3, fn, pointers);
        benchmark::DoNotOptimize(result.real);
        if (++i == f.points.size()) i = 0;
    }
}
BENCHMARK(BM_TilemapGetAtPixel);

// The baseline: the same points divided into a flat array with nothing in between.
void BM_PlainGridAtPixel(benchmark::State& state) {
    // Built here only for its points; the room and the built-in are not used in this loop.
    Fixture f;
    std::vector<uint32_t> grid(size_t(kSide) * kSide);
    for (int i = 0; i < kSide * kSide; ++i) grid[size_t(i)] = uint32_t(i & 0xFF);
    size_t i = 0;
    for (auto _ : state) {
        auto [x, y] = f.points[i];
        // Truncation finds the right cell because the points are never negative: (100.5, 40.0)
        // gives column 6, row 2, so index 2 * 256 + 6 = 518.
        int cx = int(x) / kTile, cy = int(y) / kTile;
        benchmark::DoNotOptimize(grid[size_t(cy) * kSide + size_t(cx)]);
        if (++i == f.points.size()) i = 0;
    }
}
BENCHMARK(BM_PlainGridAtPixel);

}  // namespace
