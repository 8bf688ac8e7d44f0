// Collision tests of shapes, points and a collider's mask against the non-empty tiles of a
// tilemap layer element. Rooms, tilesets and sprite masks are reached through ITilemapSource.
#pragma once

#include "Collision_Geometry.h"

#include <cstdint>

constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR = 1u << 28;
constexpr uint32_t TILE_FLIP = 1u << 29;
constexpr uint32_t TILE_ROTATE = 1u << 30;

// A tilemap element as the tests read it.
struct TilemapView {
    int32_t elementId;
    float originX, originY;  // element position plus its layer's offset
    int32_t columns, rows;
    int32_t animationFrame;
    uint32_t tileMask;      // the tilemap's own mask
    const uint32_t* cells;  // columns × rows words, row by row
};

// The tileset and the mask of frame 0 of its sprite.
struct TilesetView {
    int32_t tileWidth, tileHeight;
    int32_t framesPerTile;
    const int32_t* animation;  // tile × framesPerTile + frame → frame of the tileset image
    int32_t animationLength;
    const uint8_t* maskData;   // rows of (maskWidth + 7) / 8 bytes, bit 7 leftmost; null: no mask
    int32_t maskWidth, maskHeight;
    bool maskPrecise;          // mask kind 1
};

// Corners c0 top-left, c1 top-right, c2 bottom-right, c3 bottom-left.
struct TileQuad {
    float x[4], y[4];
};

class ITilemapSource {
public:
    virtual ~ITilemapSource() = default;
    // The element of that id in the layer built-ins' room when it is a tilemap with cell data on a layer.
    virtual bool FindTilemap(int32_t elementId, TilemapView* out) = 0;
    // False when the map's tileset does not exist; maskData null when its sprite or mask is missing.
    virtual bool FindTileset(const TilemapView& map, TilesetView* out) = 0;
    virtual uint32_t GlobalTileMask() = 0;
    // The sprites' cell and tile-mask tests.
    virtual bool CellOverlapsEllipse(const TilesetView& set, const TileQuad& cell, float left, float top, float right,
                                     float bottom) = 0;
    virtual bool CellOverlapsLine(const TilesetView& set, const CollisionBox& cell, float x1, float y1, float x2,
                                  float y2) = 0;
    virtual bool TileMaskOverlapsRect(const TilesetView& set, const TileQuad& cell, const TileQuad& source, float x1,
                                      float y1, float x2, float y2) = 0;
    virtual bool TileMaskOverlapsEllipse(const TilesetView& set, const TileQuad& cell, const TileQuad& source,
                                         float left, float top, float right, float bottom) = 0;
    virtual bool TileMaskOverlapsLine(const TilesetView& set, const TileQuad& cell, const TileQuad& source, float x1,
                                      float y1, float x2, float y2) = 0;
    virtual bool TileMaskOverlapsBody(const TilesetView& set, const CollisionBody& body, const TileQuad& cell,
                                      const TileQuad& source) = 0;
};

// Receives the tilemap element id of a hit (once per test).
class ITilemapHits {
public:
    virtual ~ITilemapHits() = default;
    virtual void AppendTilemap(int32_t elementId) = 0;
};

// hits may be null (a single answer).
bool Tilemap_CollisionRect(ITilemapSource& source, float x1, float y1, float x2, float y2, int32_t elementId,
                           ITilemapHits* hits, bool precise);
bool Tilemap_CollisionEllipse(ITilemapSource& source, float left, float top, float right, float bottom,
                              int32_t elementId, ITilemapHits* hits, bool precise);
bool Tilemap_CollisionLine(ITilemapSource& source, float x1, float y1, float x2, float y2, int32_t elementId,
                           ITilemapHits* hits, bool precise);
bool Tilemap_PointPlace(ITilemapSource& source, float x, float y, int32_t elementId, ITilemapHits* hits);
// self already stands at the place asked about with its box up to date; the caller moves it back
// on every way out. selfMaskPrecise: self's collision sprite has a per-pixel mask. A self
// without mask data (sprite null) never hits.
bool Tilemap_InstancePlace(ITilemapSource& source, const CollisionBody& self, bool selfMaskPrecise,
                           int32_t elementId, ITilemapHits* hits, bool precise);

// The source quad of a tile frame in the tileset mask, permuted by the cell word's bits.
TileQuad Tilemap_SourceQuad(const TilesetView& set, int32_t frame, uint32_t word);
