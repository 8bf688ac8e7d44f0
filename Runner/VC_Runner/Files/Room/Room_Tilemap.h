// Tilemap elements: a grid of 32-bit tile words over a rectangle of a layer, the two masks that
// filter every read of a cell, the mapping from room pixels to cells, resizing and the shared
// animation frame of a map's animated tiles.
#pragma once

#include <cstdint>

#include "Room_Layers.h"

struct CBackground;

// The tile word of a cell.
constexpr uint32_t TILE_DATA_INDEX = 0x0007FFFFu;  // 0 is the empty tile
constexpr uint32_t TILE_DATA_MIRROR = 0x10000000u;
constexpr uint32_t TILE_DATA_FLIP = 0x20000000u;
constexpr uint32_t TILE_DATA_ROTATE = 0x40000000u;
constexpr uint32_t TILE_DATA_TRANSFORMS = 0x70000000u;
constexpr uint32_t TILE_MASK_DEFAULT = 0x7FFFFFFFu;

struct CLayerTilemapElement : CLayerElement {
    int32_t tileset = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float frame = 0;             // shared by every cell; kept in [0, frame count)
    uint32_t* cells = nullptr;   // width × height words, row by row; owned unless inside the game data
    uint32_t mask = TILE_MASK_DEFAULT;
};

// The program-wide mask every cell read goes through beside the map's own.
uint32_t Tilemap_GlobalMask();
void Tilemap_SetGlobalMask(uint32_t mask);

// width × height zero-filled words, or null when the size is negative or does not fit 32 bits.
uint32_t* Tilemap_AllocCells(int32_t width, int32_t height);
// Frees cells unless they lie inside the game data.
void Tilemap_FreeCells(uint32_t* cells);
// Gives the map its own zero-filled cells of that size; false (map unchanged) for a bad size.
bool Tilemap_Create(CLayerTilemapElement* map, int32_t width, int32_t height);
// Keeps each cell where it is; sizes below 1 become 1. False when the new size cannot be had.
bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height);
// One step of the shared animation frame at the game speed (frames per second). A tileset
// without frames or frame length, or a speed that is not positive, leaves the frame alone.
void Tilemap_AdvanceFrame(CLayerTilemapElement* map, double gameSpeed);

// The word a cell is read as everywhere but the built-ins that return cells.
inline uint32_t Tilemap_Effective(const CLayerTilemapElement* map, uint32_t cell) {
    return cell & map->mask & Tilemap_GlobalMask();
}
// The tile of the tileset image a cell word shows in a frame, 0 for nothing. An index at or past
// the tileset's tile count shows nothing.
uint32_t Tilemap_TileShown(const CBackground* tileset, uint32_t effective, int32_t frame);

// Room position to a cell. False when the point lies outside the map; cx, cy unclamped.
bool Tilemap_PixelToCell(const CLayerTilemapElement* map, const CBackground* tileset, float px, float py,
                         int32_t* cx, int32_t* cy);
// The word index of a cell after clamping it into the map.
inline int32_t Tilemap_ClampedIndex(const CLayerTilemapElement* map, int32_t cx, int32_t cy) {
    cx = cx < 0 ? 0 : (cx >= map->width ? map->width - 1 : cx);
    cy = cy < 0 ? 0 : (cy >= map->height ? map->height - 1 : cy);
    return cy * map->width + cx;
}

// The tilemap of that id in the room, or null when the element is missing or of another kind.
CLayerTilemapElement* Tilemap_Find(CRoom* room, int32_t id);
