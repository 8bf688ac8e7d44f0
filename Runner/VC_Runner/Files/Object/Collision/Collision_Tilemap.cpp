/*
 * Answers whether a rectangle, ellipse, line, collider or point meets a non-empty tile of one
 * tilemap element. Each area test becomes a probe that opens the map and its tileset, turns the
 * probe's bounds into a clamped range of cells and walks them until one cell meets the shape.
 * Cells are decided by geometry alone or, for precise tests, by the tileset's mask through the
 * source quad of the shown frame. The point test shares the opening and cell lookup but goes
 * straight to its one cell and reads the mask bit itself. A hit is optionally appended to the
 * caller's list, once per call.
 */
#include "Collision_Tilemap.h"

#include "Code_Error.h"

#include <algorithm>
#include <cmath>

namespace {

enum class TileShape { Rect, Ellipse, Line, Body };

// The shape one test carries to each cell.
struct TileProbe {
    TileShape shape;
    float x1, y1, x2, y2;  // rectangle, ellipse box or line ends
    // For a Body probe these are copied from the collider's box, so cells are picked the same way
    // for every shape.
    const CollisionBody* body;
    // Read only for Body probes, as is the body pointer, which is null for the other shapes.
    bool selfMaskPrecise;
};

struct CellRange {
    int32_t x0, x1, y0, y1;
};

// Cells covering [lo, hi] on one axis, clamped to the map.
void AxisCells(float lo, float hi, float origin, int32_t size, int32_t count, int32_t* first, int32_t* last) {
    float a = std::floor((lo - origin) / float(size)), b = std::floor((hi - origin) / float(size));
    // Converting NaN to an integer is undefined, so NaN bounds give the empty range 0..-1 and the
    // cell loops never run.
    if (std::isnan(a) || std::isnan(b)) {
        *first = 0;
        *last = -1;
        return;
    }
    // The ends clamp to count and -1, not to valid cells, so a span wholly off the map stays
    // empty: with 10 cells, a span from cell 12 on gives 10..9. Comparing as floats first also
    // keeps huge values out of the integer casts. With size 16 and origin 0, 10..40 gives cells
    // 0..2.
    if (a > b) std::swap(a, b);
    *first = a < 0.0f ? 0 : (a > float(count) ? count : int32_t(a));
    *last = b > float(count - 1) ? count - 1 : (b < -1.0f ? -1 : int32_t(b));
}

CellRange CellsOf(const TilemapView& map, const TilesetView& set, float x1, float y1, float x2, float y2) {
    CellRange r;
    AxisCells(std::min(x1, x2), std::max(x1, x2), map.originX, set.tileWidth, map.columns, &r.x0, &r.x1);
    AxisCells(std::min(y1, y2), std::max(y1, y2), map.originY, set.tileHeight, map.rows, &r.y0, &r.y1);
    return r;
}

// The frame of the tileset image shown in the cell, 0 when the cell is empty.
int32_t CellFrame(const TilemapView& map, const TilesetView& set, uint32_t globalMask, int32_t cx, int32_t cy,
                  uint32_t* word) {
    *word = map.cells[size_t(cy) * size_t(map.columns) + size_t(cx)] & map.tileMask & globalMask;
    uint32_t tile = *word & TILE_INDEX_MASK;
    if (tile == 0) return 0;
    // Each tile owns framesPerTile consecutive table entries: tile 5 with 4 frames at animation
    // frame 2 reads slot 22. The sum is 64-bit so that a large tile index cannot overflow before
    // the range check.
    int64_t slot = int64_t(tile) * set.framesPerTile + map.animationFrame;
    if (slot < 0 || slot >= set.animationLength) return 0;
    return set.animation[slot];
}

// Found map, tileset and mask; reports a missing tileset with the test's text.
bool TilemapOpen(ITilemapSource& source, int32_t elementId, const char* missingTileset, TilemapView* map,
                 TilesetView* set) {
    // A missing or empty map is a silent miss; only a missing tileset is reported. The size checks
    // here are what let later code divide by the tile size.
    if (!source.FindTilemap(elementId, map) || !map->cells || map->columns <= 0 || map->rows <= 0) return false;
    if (!source.FindTileset(*map, set)) {
        Error_ReportText(missingTileset);
        return false;
    }
    return set->maskData && set->tileWidth > 0 && set->tileHeight > 0 && set->framesPerTile > 0;
}

bool TilemapHit(ITilemapHits* hits, int32_t elementId) {
    if (hits) hits->AppendTilemap(elementId);
    return true;
}

// Exact-mode overlap of a box and a cell: one pixel centre in each axis.
bool BoxCoversCellPixel(const CollisionBox& b, const CollisionBox& cell) {
    // A box starting at 15.6 against a cell ending at 16 rounds to 16 and 16, a miss; starting at
    // 15.4 it rounds to 15 and 16, a hit. The ends are compared for inequality only, so box and
    // cell must already meet, as the cells from CellsOf do.
    float l = std::floor(std::max(b.left, cell.left) + 0.49999f), r = std::floor(std::min(b.right, cell.right) + 0.5f);
    float t = std::floor(std::max(b.top, cell.top) + 0.49999f), bt = std::floor(std::min(b.bottom, cell.bottom) + 0.5f);
    return l != r && t != bt;
}

bool CellMeetsProbe(ITilemapSource& source, const TilesetView& set, const TileProbe& p, int32_t frame, uint32_t word,
                    const CollisionBox& cell, bool precise) {
    TileQuad quad{{cell.left, cell.right, cell.right, cell.left}, {cell.top, cell.top, cell.bottom, cell.bottom}};
    // Either side can ask for the mask: the tileset's own setting, or the collider's when the
    // probe is a body.
    bool maskTest = precise && (set.maskPrecise || (p.shape == TileShape::Body && p.selfMaskPrecise));
    if (!maskTest) {
        switch (p.shape) {
            // The cell came from the rectangle's own range, so being non-empty is enough.
            case TileShape::Rect: return true;
            case TileShape::Ellipse: return source.CellOverlapsEllipse(set, quad, p.x1, p.y1, p.x2, p.y2);
            case TileShape::Line: return source.CellOverlapsLine(set, cell, p.x1, p.y1, p.x2, p.y2);
            case TileShape::Body: return BoxCoversCellPixel(p.body->box, cell);
        }
    }
    float bl = std::min(p.x1, p.x2), br = std::max(p.x1, p.x2), bt = std::min(p.y1, p.y2), bb = std::max(p.y1, p.y2);
    // Leaves out cells that end exactly where the bounds begin, before the costlier mask work.
    if (cell.right <= bl || cell.left > br || cell.bottom <= bt || cell.top > bb) return false;
    TileQuad from = Tilemap_SourceQuad(set, frame, word);
    switch (p.shape) {
        case TileShape::Rect: return source.TileMaskOverlapsRect(set, quad, from, p.x1, p.y1, p.x2, p.y2);
        case TileShape::Ellipse: return source.TileMaskOverlapsEllipse(set, quad, from, p.x1, p.y1, p.x2, p.y2);
        case TileShape::Line: return source.TileMaskOverlapsLine(set, quad, from, p.x1, p.y1, p.x2, p.y2);
        case TileShape::Body: return source.TileMaskOverlapsBody(set, *p.body, quad, from);
    }
    return false;
}

bool TilemapProbe(ITilemapSource& source, const TileProbe& p, int32_t elementId, const char* missingTileset,
                  ITilemapHits* hits, bool precise) {
    TilemapView map;
    TilesetView set;
    if (!TilemapOpen(source, elementId, missingTileset, &map, &set)) return false;
    uint32_t global = source.GlobalTileMask();
    CellRange r = CellsOf(map, set, p.x1, p.y1, p.x2, p.y2);
    // The range covers the shape's whole bounding rectangle, so for lines and ellipses some cells
    // are visited that the shape itself misses.
    for (int32_t cx = r.x0; cx <= r.x1; ++cx)
        for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
            uint32_t word;
            int32_t frame = CellFrame(map, set, global, cx, cy, &word);
            if (frame == 0) continue;
            float left = map.originX + float(cx * set.tileWidth), top = map.originY + float(cy * set.tileHeight);
            CollisionBox cell{left, top, left + float(set.tileWidth), top + float(set.tileHeight)};
            if (CellMeetsProbe(source, set, p, frame, word, cell, precise)) return TilemapHit(hits, elementId);
        }
    return false;
}

bool MaskPixel(const TilesetView& set, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= set.maskWidth || y >= set.maskHeight) return false;
    // One bit per pixel, leftmost in the high bit, with rows padded to whole bytes. At width 20
    // the stride is 3, so pixel (10, 2) is bit 0x20 of byte 7.
    size_t stride = size_t(set.maskWidth + 7) / 8;
    return (set.maskData[size_t(y) * stride + size_t(x) / 8] & (0x80u >> (x & 7))) != 0;
}

}  // namespace

TileQuad Tilemap_SourceQuad(const TilesetView& set, int32_t frame, uint32_t word) {
    int32_t perRow = set.maskWidth / set.tileWidth;
    // A mask narrower than one tile would otherwise divide by zero below.
    if (perRow <= 0) perRow = 1;
    // Frames run row by row: in a mask 64 wide with 16x16 tiles, frame 6 starts at (32, 16).
    float l = float((frame % perRow) * set.tileWidth), t = float((frame / perRow) * set.tileHeight);
    float r = l + float(set.tileWidth), b = t + float(set.tileHeight);
    TileQuad q{{l, r, r, l}, {t, t, b, b}};
    auto swapCorners = [&q](int a, int b) {
        std::swap(q.x[a], q.x[b]);
        std::swap(q.y[a], q.y[b]);
    };
    // Corners run top-left, top-right, bottom-right, bottom-left, matching the cell quad, so
    // exchanging source corners turns the image while the cell stays put. Mirror and flip must
    // come before the rotation; the other order gives a different picture.
    if (word & TILE_MIRROR) {
        swapCorners(0, 1);
        swapCorners(3, 2);
    }
    if (word & TILE_FLIP) {
        swapCorners(0, 3);
        swapCorners(1, 2);
    }
    if (word & TILE_ROTATE) {
        TileQuad old = q;
        for (int i = 0; i < 4; ++i) {
            // Each corner takes the source of the one before it, so the top-left shows the old
            // bottom-left: a quarter turn clockwise.
            q.x[i] = old.x[(i + 3) & 3];
            q.y[i] = old.y[(i + 3) & 3];
        }
    }
    return q;
}

bool Tilemap_CollisionRect(ITilemapSource& source, float x1, float y1, float x2, float y2, int32_t elementId,
                           ITilemapHits* hits, bool precise) {
    TileProbe p{TileShape::Rect, x1, y1, x2, y2, nullptr, false};
    return TilemapProbe(source, p, elementId, "Tilemap_CollisionRect() - could not find tileset for this map", hits,
                        precise);
}

bool Tilemap_CollisionEllipse(ITilemapSource& source, float left, float top, float right, float bottom,
                              int32_t elementId, ITilemapHits* hits, bool precise) {
    TileProbe p{TileShape::Ellipse, left, top, right, bottom, nullptr, false};
    return TilemapProbe(source, p, elementId, "Tilemap_CollisionRect() - could not find tileset for this map", hits,
                        precise);
}

bool Tilemap_CollisionLine(ITilemapSource& source, float x1, float y1, float x2, float y2, int32_t elementId,
                           ITilemapHits* hits, bool precise) {
    TileProbe p{TileShape::Line, x1, y1, x2, y2, nullptr, false};
    return TilemapProbe(source, p, elementId, "Tilemap_CollisionLine() - could not find tileset for this map", hits,
                        precise);
}

bool Tilemap_InstancePlace(ITilemapSource& source, const CollisionBody& self, bool selfMaskPrecise,
                           int32_t elementId, ITilemapHits* hits, bool precise) {
    TilemapView map;
    TilesetView set;
    if (!TilemapOpen(source, elementId, "Tilemap_InstancePlace() - could not find tileset for this map", &map, &set))
        return false;
    // Checked after opening the map, so a missing tileset is reported even for a collider without
    // a sprite.
    if (!self.sprite) return false;
    TileProbe p{TileShape::Body, self.box.left, self.box.top, self.box.right, self.box.bottom, &self, selfMaskPrecise};
    return TilemapProbe(source, p, elementId, "", hits, precise);
}

bool Tilemap_PointPlace(ITilemapSource& source, float x, float y, int32_t elementId, ITilemapHits* hits) {
    TilemapView map;
    TilesetView set;
    if (!TilemapOpen(source, elementId, "Tilemap_PointPlace() - could not find tileset for this map", &map, &set))
        return false;
    // A point outside the map meets no tile.
    float fx = std::floor((x - map.originX) / float(set.tileWidth));
    float fy = std::floor((y - map.originY) / float(set.tileHeight));
    // The negated comparison also rejects NaN, and the bounds are tested as floats so the casts
    // below stay in range.
    if (!(fx >= 0.0f && fy >= 0.0f) || fx >= float(map.columns) || fy >= float(map.rows)) return false;
    int32_t cx = int32_t(fx), cy = int32_t(fy);
    uint32_t word;
    int32_t frame = CellFrame(map, set, source.GlobalTileMask(), cx, cy, &word);
    if (frame == 0) return false;
    if (set.maskPrecise) {
        TileQuad q = Tilemap_SourceQuad(set, frame, word);
        // The half aims at the pixel's centre, which keeps mirrored tiles inside their frame. At x
        // 19 in a 16-wide cell starting at 16, u is 0.21875; a frame spanning 32..48 then reads
        // column 35, or 44 when mirrored.
        float u = (x + 0.5f - (map.originX + float(cx * set.tileWidth))) / float(set.tileWidth);
        float v = (y + 0.5f - (map.originY + float(cy * set.tileHeight))) / float(set.tileHeight);
        // Walks from source corner 0 along its two edges, so mirror, flip and rotation need no
        // cases of their own.
        float mx = q.x[0] + (q.x[1] - q.x[0]) * u + (q.x[3] - q.x[0]) * v;
        float my = q.y[0] + (q.y[1] - q.y[0]) * u + (q.y[3] - q.y[0]) * v;
        if (!MaskPixel(set, int32_t(mx), int32_t(my))) return false;
    }
    return TilemapHit(hits, elementId);
}
