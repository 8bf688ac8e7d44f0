// The CPU side of drawing on the recording device: 10,000 page-entry draws, 10,000 part draws
// mostly out of view, 10,000 sprite quads (view test and frame choice included), and a 1080p
// view over a 500 x 500 tilemap.
// Each has a plain baseline in the same program: the same vertices written straight into an
// array, without the table lookups, colour rules and batch of the engine's path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BackgroundChunk.h"
#include "Background_Main.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Load.h"
#include "GameChunks.h"
#include "Graphics_DrawState.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Texture.h"
#include "RecordingBenchDevice.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Tilemap.h"
#include "Sprite_Main.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kMapSide = 500, kTile = 16, kViewW = 1920, kViewH = 1080;

// A 1080p recording device with a 32 x 32 entry (trimmed by 2 on each side) on its page.
struct Device : RecordingBenchDevice {
    Device() : RecordingBenchDevice(kViewW, kViewH, TexturePageEntry{16, 16, 32, 32, 2, 2, 32, 32, 36, 36, 0}) {}
};

// The plain way: six vertices per quad written into one array.
void PlainQuad(TexVertex* v, float x, float y, float w, float h) {
    const uint32_t c = 0xFFFFFFFFu;
    v[0] = {0.0625f, 0.0625f, c, x, y, 0};
    v[1] = {0.1875f, 0.0625f, c, x + w, y, 0};
    v[2] = {0.1875f, 0.1875f, c, x + w, y + h, 0};
    v[3] = v[2];
    v[4] = {0.0625f, 0.1875f, c, x, y + h, 0};
    v[5] = v[0];
}

void BM_PageEntryDraws(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i)
            GR_TPE_Draw(&device.entry, 18, 18, float(i % 100) * 19, float(i / 100) * 10, 1, 1, 0, 0xFFFFFF, 1);
        device.NextFrame();
    }
}
BENCHMARK(BM_PageEntryDraws)->Unit(benchmark::kMicrosecond);

// Tile-sized parts over an area twice the view's width and height, as a room's tiles: three in
// four lie wholly out of view and are culled before they are written.
void BM_PageEntryPartDraws(benchmark::State& state) {
    Device device;
    Graphics_SetViewArea(0, 0, kViewW, kViewH, 0);
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i)
            GR_TPE_Draw_Part(&device.entry, 2, 2, 16, 16, float(i % 100) * 2 * kViewW / 100, float(i / 100) * 2 * kViewH / 100,
                             1, 1, 0, 0xFFFFFF, 1);
        device.NextFrame();
    }
}
BENCHMARK(BM_PageEntryPartDraws)->Unit(benchmark::kMicrosecond);

void BM_PlainQuads(benchmark::State& state) {
    std::vector<TexVertex> vertices(size_t(kDraws) * 6);
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) PlainQuad(&vertices[size_t(i) * 6], float(i % 100) * 19, float(i / 100) * 10, 32, 32);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);

void BM_SpriteQuads(benchmark::State& state) {
    Device device;
    Sprite_ClearAll();
    auto* s = new CSprite();
    s->m_frameCount = 1;
    s->m_width = s->m_height = 36;
    s->m_originX = s->m_originY = 18;
    s->m_cullRadius = 26;
    s->m_hasFrameEntries = true;
    s->m_frameEntries = {device.entry};
    const CSprite* sprite = Sprite_Get(Sprite_Add(s, "spr_bench"));
    Graphics_SetViewArea(0, 0, kViewW, kViewH, 0);
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i)
            sprite->Draw(float(i & 3), float(i % 100) * 19, float(i / 100) * 10, 1, 1, float(i % 7), 0xFFFFFF, 1);
        device.NextFrame();
    }
    Sprite_ClearAll();
}
BENCHMARK(BM_SpriteQuads)->Unit(benchmark::kMicrosecond);

struct Tilemap {
    std::vector<uint8_t> file;
    CRoom room;
    CLayer* layer = nullptr;
    CLayerTilemapElement* map = nullptr;
    explicit Tilemap(int32_t page) {
        datafile::DataFileWriter w;
        datafile::Chunk& pages = datafile::write_texture_pages(w, {{int16_t(page), 256, 256, 0, 0, 256, 256, 0, 0, 256, 256}});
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
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("BGND")) Background_LoadChunk(chunk, view);
        });
        layer = Layer_Create(&room, 0, "tiles");
        map = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
        map->tileset = 0;
        Tilemap_Create(map, kMapSide, kMapSide);
        for (int i = 0; i < kMapSide * kMapSide; ++i) map->cells[i] = uint32_t(1 + i % 255) | (i % 5 == 0 ? TILE_DATA_MIRROR : 0);
        Layer_AddElement(&room, layer, map, false);
    }
    ~Tilemap() {
        Room_FreeLayers(&room, false);
        Background_FreeAll();
    }
};

const ViewBounds kView{3000, 2000, 3000 + kViewW, 2000 + kViewH};

void BM_TilemapView1080p(benchmark::State& state) {
    Device device;
    Tilemap t(device.page);
    for (auto _ : state) {
        Tilemap_DrawElement(kView, t.layer, t.map, 0, 0, 0);
        device.NextFrame();
    }
}
BENCHMARK(BM_TilemapView1080p)->Unit(benchmark::kMicrosecond);

// Baseline: the visible cells' quads written into an array, tile coordinates from a table.
void BM_PlainTilemapView1080p(benchmark::State& state) {
    std::vector<uint32_t> cells(size_t(kMapSide) * kMapSide);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = uint32_t(1 + i % 255);
    const int c0 = int(kView.left) / kTile, c1 = std::min(kMapSide, int(kView.right) / kTile + 1);
    const int r0 = int(kView.top) / kTile, r1 = std::min(kMapSide, int(kView.bottom) / kTile + 1);
    std::vector<TexVertex> vertices(size_t(c1 - c0) * size_t(r1 - r0) * 6);
    for (auto _ : state) {
        TexVertex* v = vertices.data();
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                if (cells[size_t(r) * kMapSide + size_t(c)] == 0) continue;
                PlainQuad(v, float(c * kTile), float(r * kTile), kTile, kTile);
                v += 6;
            }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainTilemapView1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
