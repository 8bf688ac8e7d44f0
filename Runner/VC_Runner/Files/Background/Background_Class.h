// One background or tileset of the table: its image's texture page entry and, for tilesets,
// the tile grid and the frame table of the animated tiles.
#pragma once

#include <cstdint>

struct CBackground {
    int32_t width = 0, height = 0;  // the uncropped size of the texture page entry
    bool transparent = false, smooth = false, preload = false;
    int32_t textureId = -1;
    const uint8_t* texturePageEntry = nullptr;  // 22 bytes inside the game data, never freed
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileSeparatorX = 0, tileSeparatorY = 0;
    int32_t tileColumns = 0, frameCount = 0, tileCount = 0;
    uint32_t keptWord = 0xFFFFFFFFu;
    int64_t frameLength = 0;            // microseconds
    const uint32_t* frameTable = nullptr;  // tileCount x frameCount words inside the game data

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // The tile shown for a tile in an animation frame; the tile itself when there is no table.
    uint32_t FrameTile(uint32_t tile, uint32_t frame) const;
    void Clear();
};
