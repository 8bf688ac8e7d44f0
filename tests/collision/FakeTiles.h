// A tilemap source with one small map, shared by the tilemap tests.
#pragma once

#include "Collision_Tilemap.h"

#include <cstddef>
#include <vector>

// A 4×3 map of 16-pixel tiles at (100, 50) (element 40, layer offset 10, 0), over a tileset
// image two tiles wide.
struct FakeTiles : ITilemapSource, ITilemapHits {
    std::vector<uint32_t> cells = std::vector<uint32_t>(12, 0);
    // Two entries a tile, so tile 3 in its second frame reads entry 3 * 2 + 1 = 7, which is 0.
    std::vector<int32_t> animation;
    std::vector<uint8_t> mask;
    bool tilesetExists = true, precise = false;
    // All bits set, so by default the global mask removes nothing from a cell's word.
    uint32_t global = 0xFFFFFFFF;
    int32_t frame = 0;
    // Ids in the order they were reported; nothing here clears the list or drops duplicates.
    std::vector<int32_t> appended;
    // Source quads handed to the TileMask tests, in call order, so a test can check which part of
    // the image was asked for.
    std::vector<TileQuad> sources;
    bool maskAnswer = true;

    FakeTiles() {
        // Tiles 1..3, two animation frames each: tile t shows frame t, then 0 for tile 3.
        animation = {0, 0, 1, 1, 2, 2, 3, 0};
        mask.assign(std::size_t(4) * 32, 0);  // 32×32 image: 4 bytes a row
    }
    // Cells lie row by row, four to a row: (1, 2) is entry 9. The caller keeps cx in 0..3 and cy
    // in 0..2.
    void Set(int cx, int cy, uint32_t word) { cells[std::size_t(cy) * 4 + std::size_t(cx)] = word; }
    // One bit a pixel, the leftmost in the highest bit: (10, 1) sets 0x20 in byte 5. Bits are only
    // ever added.
    void SetMaskPixel(int x, int y) { mask[std::size_t(y) * 4 + std::size_t(x) / 8] |= uint8_t(0x80 >> (x & 7)); }

    // The view points straight into cells, so later Set calls show through it, but resizing the
    // vector would leave it dangling.
    bool FindTilemap(int32_t id, TilemapView* out) override {
        if (id != 40) return false;
        *out = {40, 110, 50, 4, 3, frame, 0xFFFFFFFF, cells.data()};
        return true;
    }
    // Also lends pointers into animation and mask; clearing tilesetExists makes the lookup fail
    // while the map itself is still found.
    bool FindTileset(const TilemapView&, TilesetView* out) override {
        if (!tilesetExists) return false;
        *out = {16, 16, 2, animation.data(), int32_t(animation.size()), mask.data(), 32, 32, precise};
        return true;
    }
    uint32_t GlobalTileMask() override { return global; }
    // The two cell tests give the set answer without recording anything, unlike the TileMask tests
    // below.
    bool CellOverlapsEllipse(const TilesetView&, const TileQuad&, float, float, float, float) override {
        return maskAnswer;
    }
    bool CellOverlapsLine(const TilesetView&, const CollisionBox&, float, float, float, float) override {
        return maskAnswer;
    }
    bool TileMaskOverlapsRect(const TilesetView&, const TileQuad&, const TileQuad& s, float, float, float,
                              float) override {
        sources.push_back(s);
        return maskAnswer;
    }
    bool TileMaskOverlapsEllipse(const TilesetView&, const TileQuad&, const TileQuad& s, float, float, float,
                                 float) override {
        sources.push_back(s);
        return maskAnswer;
    }
    bool TileMaskOverlapsLine(const TilesetView&, const TileQuad&, const TileQuad& s, float, float, float,
                              float) override {
        sources.push_back(s);
        return maskAnswer;
    }
    bool TileMaskOverlapsBody(const TilesetView&, const CollisionBody&, const TileQuad&, const TileQuad& s) override {
        sources.push_back(s);
        return maskAnswer;
    }
    void AppendTilemap(int32_t id) override { appended.push_back(id); }
};

