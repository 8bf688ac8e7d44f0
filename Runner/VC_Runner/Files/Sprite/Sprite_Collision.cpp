// Precise collision: masks compared under each instance's position, scale, rotation and origin.
// Every scan is limited to the overlap of the boxes involved, stops at the first hit and
// allocates nothing.
#include "Sprite_Class.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kShapeAngleThreshold = 0.0001f;
constexpr float kLimit = 1.0e9f;

// Truncation toward zero that stays defined for any float: far values (and NaN) land well
// outside every frame, so they never index a mask.
int32_t Trunc(float v) {
    if (!(v > -kLimit)) return -(1 << 30);
    if (v > kLimit) return 1 << 30;
    return int32_t(v);
}
int32_t Floor(float v) { return Trunc(std::floor(v)); }
// The grid's first pixel centre and its exclusive end, as the sample grid rounds them.
int32_t GridStart(float v) { return Floor(v); }
int32_t GridEnd(float v) { return Trunc(std::ceil(v)); }

// A room point seen in an instance's frame.
struct LocalMap {
    float x, y, invX, invY, c, s, ox, oy;
    bool rotated;

    LocalMap(float px, float py, float sx, float sy, float angle, float originX, float originY, bool rotate)
        : x(px), y(py), invX(1.0f / sx), invY(1.0f / sy), c(1), s(0), ox(originX), oy(originY), rotated(rotate) {
        if (rotated) {
            const float a = -angle * 3.1415927f / 180.0f;
            c = std::cos(a);
            s = std::sin(a);
        }
    }
    void Map(float px, float py, float* u, float* v) const {
        const float dx = px - x, dy = py - y;
        if (rotated) {
            *u = (dy * s + dx * c) * invX + ox;
            *v = (dy * c - dx * s) * invY + oy;
        } else {
            *u = dx * invX + ox;
            *v = dy * invY + oy;
        }
    }
};

// Whole-pixel test: inside the frame and solid (or no mask).
bool Hit(const CSprite& s, int32_t col, int32_t row, const uint8_t* mask) {
    if (col < 0 || row < 0 || col >= s.m_width || row >= s.m_height) return false;
    return s.MaskBit(col, row, mask);
}

// One instance of the default test: its mask, the part of its frame that may collide, and
// its local map.
struct PreciseSide {
    const CSprite& sprite;
    const uint8_t* mask;
    float left, top, right, bottom;  // right and bottom exclusive
    LocalMap map;

    PreciseSide(const CSprite& s, const SpritePose& p, bool rotated)
        : sprite(s),
          mask(s.GetMaskData(p.frame)),
          left(s.m_bbox.left),
          top(s.m_bbox.top),
          right(s.m_bbox.right + 1),
          bottom(s.m_bbox.bottom + 1),
          map(p.x, p.y, p.xscale, p.yscale, p.angle, float(s.m_originX), float(s.m_originY), rotated) {
        if (s.m_collisionKind == 1) {
            left = std::max(left, 0.0f);
            top = std::max(top, 0.0f);
            right = std::min(right, float(s.m_width));
            bottom = std::min(bottom, float(s.m_height));
        }
    }
    // Unrotated rows: the mask row a room row falls on, null when it lies outside the range
    // (only a sprite with a mask is limited by its rows here).
    bool Row(float py, const uint8_t** row) const {
        *row = nullptr;
        if (!mask) return true;
        const float v = (py - map.y) * map.invY + map.oy;
        if (v < top || v >= bottom) return false;
        const int32_t r = Trunc(v);
        if (r < 0 || r >= sprite.m_height) return false;
        *row = mask + size_t(r) * size_t(sprite.MaskRowBytes());
        return true;
    }
    bool SolidInRow(float px, const uint8_t* row) const {
        const float u = (px - map.x) * map.invX + map.ox;
        if (u < left || u >= right) return false;
        if (!row) return true;
        const int32_t c = Trunc(u);
        return c >= 0 && c < sprite.m_width && (row[c >> 3] & (0x80 >> (c & 7)));
    }
    // fullRange: rows are checked even without a mask (some instance is rotated).
    bool Solid(float px, float py, bool fullRange) const {
        float u, v;
        map.Map(px, py, &u, &v);
        if (u < left || u >= right) return false;
        if (!mask && !fullRange) return true;
        if (v < top || v >= bottom) return false;
        return !mask || Hit(sprite, Trunc(u), Trunc(v), mask);
    }
};

bool Rotated(float angle, float epsilon) { return angle < -epsilon || angle > epsilon; }

// Image coordinates of a room point inside a tilemap cell.
struct TileMap {
    const SpriteTileMask& mask;
    const SpriteQuad& cell;
    const SpriteQuad& image;
    float kx, ky;  // 1 / cell width, 1 / cell height
    float uMin, uMax, vMin, vMax;
    bool usable;

    TileMap(const SpriteTileMask& m, const SpriteQuad& c, const SpriteQuad& i) : mask(m), cell(c), image(i) {
        const float w = c.x[1] - c.x[0], h = c.y[3] - c.y[0];
        usable = w != 0 && h != 0;
        kx = usable ? 1.0f / w : 0;
        ky = usable ? 1.0f / h : 0;
        uMin = std::min({i.x[0], i.x[1], i.x[2]});
        uMax = std::max({i.x[0], i.x[1], i.x[2]});
        vMin = std::min({i.y[0], i.y[1], i.y[2]});
        vMax = std::max({i.y[0], i.y[1], i.y[2]});
    }
    bool Solid(float px, float py) const {
        if (!usable) return false;
        if (!mask.data) return true;
        const float dx = (px - cell.x[0]) * kx, dy = (py - cell.y[0]) * ky;
        const float u = image.x[0] + dx * (image.x[1] - image.x[0]) + dy * (image.x[3] - image.x[0]);
        const float v = image.y[0] + dx * (image.y[1] - image.y[0]) + dy * (image.y[3] - image.y[0]);
        if (v < vMin || v >= vMax || u < uMin || u >= uMax) return false;
        const int32_t col = Trunc(u), row = Trunc(v);
        if (col < 0 || row < 0 || col >= mask.width || row >= mask.height) return false;
        return mask.data[size_t(row) * size_t((mask.width + 7) / 8) + size_t(col >> 3)] & (0x80 >> (col & 7));
    }
};

// Inside or on the ellipse; a zero radius leaves only the centre line.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float u = rx > 0 ? (x - cx) / rx : (x == cx ? 0.0f : 2.0f);
    const float v = ry > 0 ? (y - cy) / ry : (y == cy ? 0.0f : 2.0f);
    return u * u + v * v <= 1.0f;
}

// Whole-number samples of the ellipse inside the cell; tile null: the cell's rectangle alone.
bool EllipseOverCell(const SpriteQuad& cell, SpriteRect rect, const TileMap* tile) {
    const float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const float rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    // The start is the rounded-down edge plus a half, truncated: a negative start moves towards zero.
    const int32_t x0 = Trunc(std::floor(std::max(rect.left, cell.x[0])) + 0.5f), x1 = GridEnd(std::min(rect.right, cell.x[2]));
    const int32_t y0 = Trunc(std::floor(std::max(rect.top, cell.y[0])) + 0.5f), y1 = GridEnd(std::min(rect.bottom, cell.y[2]));
    for (int32_t j = y0; j <= y1; ++j)
        for (int32_t i = x0; i <= x1; ++i)
            if (InEllipse(float(i), float(j), cx, cy, rx, ry) && (!tile || tile->Solid(float(i), float(j)))) return true;
    return false;
}

}  // namespace

bool CSprite::PreciseCollision(const SpritePose& self, const CSprite* other, const SpritePose& them,
                               float epsilon) const {
    if (!other || self.xscale == 0 || self.yscale == 0 || them.xscale == 0 || them.yscale == 0) return false;
    const bool rotA = Rotated(self.angle, epsilon), rotB = Rotated(them.angle, epsilon);
    const PreciseSide a(*this, self, rotA), b(*other, them, rotB);
    const bool fullRange = rotA || rotB;
    const int32_t x0 = GridStart(std::max(self.bbox.left, them.bbox.left));
    const int32_t x1 = GridEnd(std::min(self.bbox.right, them.bbox.right));
    const int32_t y0 = GridStart(std::max(self.bbox.top, them.bbox.top));
    const int32_t y1 = GridEnd(std::min(self.bbox.bottom, them.bbox.bottom));
    if (!fullRange) {
        // Unrotated: each room row falls on one mask row per sprite, found once.
        for (int32_t j = y0; j < y1; ++j) {
            const float py = float(j) + 0.5f;
            const uint8_t *rowA, *rowB;
            if (!a.Row(py, &rowA) || !b.Row(py, &rowB)) continue;
            for (int32_t i = x0; i < x1; ++i) {
                const float px = float(i) + 0.5f;
                if (a.SolidInRow(px, rowA) && b.SolidInRow(px, rowB)) return true;
            }
        }
        return false;
    }
    for (int32_t j = y0; j < y1; ++j) {
        const float py = float(j) + 0.5f;
        for (int32_t i = x0; i < x1; ++i) {
            const float px = float(i) + 0.5f;
            if (a.Solid(px, py, true) && b.Solid(px, py, true)) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollisionCompat(const SpritePose& self, const CSprite* other, const SpritePose& them,
                                     float epsilon) const {
    if (!other || m_frameCount <= 0 || other->m_frameCount <= 0) return false;
    if (self.xscale == 0 || self.yscale == 0 || them.xscale == 0 || them.yscale == 0) return false;
    const int32_t x0 = Trunc(std::max(self.bbox.left, them.bbox.left)), x1 = Trunc(std::min(self.bbox.right, them.bbox.right));
    const int32_t y0 = Trunc(std::max(self.bbox.top, them.bbox.top)), y1 = Trunc(std::min(self.bbox.bottom, them.bbox.bottom));
    const uint8_t* maskA = GetMaskData(self.frame);
    const uint8_t* maskB = other->GetMaskData(them.frame);
    const bool rotated = Rotated(self.angle, epsilon) || Rotated(them.angle, epsilon);
    const float lo = float(1.0 - double(epsilon)), hi = float(1.0 + double(epsilon));
    auto unitScale = [&](float s) { return s >= lo && s <= hi; };
    if (!rotated && unitScale(self.xscale) && unitScale(self.yscale) && unitScale(them.xscale) && unitScale(them.yscale)) {
        const int32_t ax = m_originX - Trunc(std::nearbyint(self.x)), ay = m_originY - Trunc(std::nearbyint(self.y));
        const int32_t bx = other->m_originX - Trunc(std::nearbyint(them.x));
        const int32_t by = other->m_originY - Trunc(std::nearbyint(them.y));
        for (int32_t i = x0; i <= x1; ++i)
            for (int32_t j = y0; j <= y1; ++j)
                if (Hit(*this, i + ax, j + ay, maskA) && Hit(*other, i + bx, j + by, maskB)) return true;
        return false;
    }
    // A mirrored instance stands one pixel further back on that axis.
    auto shifted = [](const SpritePose& p, const CSprite& s, bool rotate) {
        return LocalMap(p.xscale < 0 ? p.x - 1 : p.x, p.yscale < 0 ? p.y - 1 : p.y, p.xscale, p.yscale, p.angle,
                        float(s.m_originX), float(s.m_originY), rotate);
    };
    const LocalMap ma = shifted(self, *this, rotated), mb = shifted(them, *other, rotated);
    auto solid = [rotated](const CSprite& s, const LocalMap& m, const uint8_t* mask, float px, float py) {
        float u, v;
        m.Map(px, py, &u, &v);
        if (rotated && (u < 0 || v < 0 || u >= float(s.m_width) || v >= float(s.m_height))) return false;
        return Hit(s, Trunc(u), Trunc(v), mask);
    };
    for (int32_t i = x0; i <= x1; ++i)
        for (int32_t j = y0; j <= y1; ++j)
            if (solid(*this, ma, maskA, float(i), float(j)) && solid(*other, mb, maskB, float(i), float(j))) return true;
    return false;
}

bool CSprite::CollisionPoint(const SpritePose& self, float px, float py) const {
    if (m_frameCount <= 0) return false;
    const bool rotated = std::fabs(self.angle) >= kShapeAngleThreshold;
    const LocalMap map(self.x - 0.5f, self.y - 0.5f, self.xscale, self.yscale, self.angle, float(m_originX),
                       float(m_originY), rotated);
    float u, v;
    map.Map(px, py, &u, &v);
    return Hit(*this, Floor(u), Floor(v), GetMaskData(self.frame));
}

bool CSprite::CollisionRectangle(const SpritePose& self, SpriteRect rect) const {
    const uint8_t* mask = GetMaskData(self.frame);
    if (!mask) return true;
    if (m_frameCount <= 0) return false;
    const int32_t x0 = Trunc(std::max(self.bbox.left, rect.left)), x1 = Trunc(std::min(self.bbox.right, rect.right));
    const int32_t y0 = Trunc(std::max(self.bbox.top, rect.top)), y1 = Trunc(std::min(self.bbox.bottom, rect.bottom));
    if (self.xscale == 1 && self.yscale == 1 && std::fabs(self.angle) < kShapeAngleThreshold) {
        const float ox = float(m_originX) - (self.x - 0.5f), oy = float(m_originY) - (self.y - 0.5f);
        for (int32_t i = x0; i <= x1; ++i)
            for (int32_t j = y0; j <= y1; ++j)
                if (Hit(*this, Trunc(float(i) + ox), Trunc(float(j) + oy), mask)) return true;
        return false;
    }
    const LocalMap map(self.x - 0.5f, self.y - 0.5f, self.xscale, self.yscale, self.angle, float(m_originX),
                       float(m_originY), true);
    float u, v;
    for (int32_t i = x0; i <= x1; ++i)
        for (int32_t j = y0; j <= y1; ++j) {
            map.Map(float(i), float(j), &u, &v);
            if (Hit(*this, Floor(u), Floor(v), mask)) return true;
        }
    return false;
}

bool CSprite::CollisionEllipse(const SpritePose& self, SpriteRect rect) const {
    const uint8_t* mask = GetMaskData(self.frame);
    if (!mask) return true;
    if (m_frameCount <= 0) return false;
    const float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const float rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    const int32_t x0 = Trunc(std::max(self.bbox.left, rect.left)), x1 = Trunc(std::min(self.bbox.right, rect.right));
    const int32_t y0 = Trunc(std::max(self.bbox.top, rect.top)), y1 = Trunc(std::min(self.bbox.bottom, rect.bottom));
    const bool unit = self.xscale == 1 && self.yscale == 1 && std::fabs(self.angle) < kShapeAngleThreshold;
    const int32_t ux = m_originX - Trunc(self.x), uy = m_originY - Trunc(self.y);
    const LocalMap map(self.x - 0.5f, self.y - 0.5f, self.xscale, self.yscale, self.angle, float(m_originX),
                       float(m_originY), true);
    float u, v;
    for (int32_t i = x0; i <= x1; ++i)
        for (int32_t j = y0; j <= y1; ++j) {
            if (!InEllipse(float(i), float(j), cx, cy, rx, ry)) continue;
            if (unit) {
                if (Hit(*this, i + ux, j + uy, mask)) return true;
                continue;
            }
            map.Map(float(i), float(j), &u, &v);
            if (Hit(*this, Floor(u), Floor(v), mask)) return true;
        }
    return false;
}

bool CSprite::CollisionLine(const SpritePose& self, float x1, float y1, float x2, float y2) const {
    const uint8_t* mask = GetMaskData(self.frame);
    if (!mask) return true;
    if (m_frameCount <= 0) return false;
    if (x1 == x2 || y1 == y2)
        return CollisionRectangle(self, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    const LocalMap map(self.x - 0.5f, self.y - 0.5f, self.xscale, self.yscale, self.angle, float(m_originX),
                       float(m_originY), true);
    auto test = [&](float px, float py) {
        float u, v;
        map.Map(px, py, &u, &v);
        return Hit(*this, Floor(u), Floor(v), mask);
    };
    if (std::fabs(x2 - x1) < std::fabs(y2 - y1)) {
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        const float slope = (x2 - x1) / (y2 - y1);
        const int32_t j0 = Trunc(std::max(self.bbox.top, y1)), j1 = Trunc(std::min(self.bbox.bottom, y2));
        for (int32_t j = j0; j <= j1; ++j)
            if (test(x1 + (float(j) - y1) * slope, float(j))) return true;
    } else {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        const float slope = (y2 - y1) / (x2 - x1);
        const int32_t i0 = Trunc(std::max(self.bbox.left, x1)), i1 = Trunc(std::min(self.bbox.right, x2));
        for (int32_t i = i0; i <= i1; ++i)
            if (test(float(i), y1 + (float(i) - x1) * slope)) return true;
    }
    return false;
}

// ---- Tilemap cells ------------------------------------------------------------------------------

bool CSprite::CollisionTile(const SpritePose& self, const SpriteQuad& cell, const SpriteQuad& image,
                            const SpriteTileMask& mask, float epsilon) const {
    if (self.xscale == 0 || self.yscale == 0) return false;
    const bool rotated = Rotated(self.angle, epsilon);
    const PreciseSide side(*this, self, rotated);
    const TileMap tile(mask, cell, image);
    const int32_t x0 = GridStart(std::max(self.bbox.left, cell.x[0])), x1 = GridEnd(std::min(self.bbox.right, cell.x[2]));
    const int32_t y0 = GridStart(std::max(self.bbox.top, cell.y[0])), y1 = GridEnd(std::min(self.bbox.bottom, cell.y[2]));
    for (int32_t j = y0; j < y1; ++j)
        for (int32_t i = x0; i < x1; ++i) {
            const float px = float(i) + 0.5f, py = float(j) + 0.5f;
            if (side.Solid(px, py, rotated) && tile.Solid(px, py)) return true;
        }
    return false;
}

bool CSprite::TileCollisionRectangle(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image,
                                     SpriteRect rect) {
    const TileMap tile(mask, cell, image);
    const int32_t x0 = GridStart(std::max(rect.left, cell.x[0])), x1 = GridEnd(std::min(rect.right, cell.x[2]));
    const int32_t y0 = GridStart(std::max(rect.top, cell.y[0])), y1 = GridEnd(std::min(rect.bottom, cell.y[2]));
    for (int32_t j = y0; j < y1; ++j)
        for (int32_t i = x0; i < x1; ++i)
            if (tile.Solid(float(i) + 0.5f, float(j) + 0.5f)) return true;
    return false;
}

bool CSprite::TileCollisionEllipse(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image,
                                   SpriteRect rect) {
    const TileMap tile(mask, cell, image);
    return EllipseOverCell(cell, rect, &tile);
}

bool CSprite::TileCollisionLine(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image, float x1,
                                float y1, float x2, float y2) {
    const TileMap tile(mask, cell, image);
    if (x1 == x2 && y1 == y2) return tile.Solid(x1, y1);
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        const float slope = (y2 - y1) / (x2 - x1);
        const int32_t i0 = Trunc(std::max(cell.x[0], x1)), i1 = Trunc(std::min(cell.x[2], x2));
        for (int32_t i = i0; i <= i1; ++i)
            if (tile.Solid(float(i), y1 + (float(i) - x1) * slope)) return true;
        return false;
    }
    // Ordered by y without moving either end point.
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const float slope = (x2 - x1) / (y2 - y1);
    const int32_t j0 = Trunc(std::max(cell.y[0], y1)), j1 = Trunc(std::min(cell.y[2], y2));
    for (int32_t j = j0; j <= j1; ++j)
        if (tile.Solid(x1 + (float(j) - y1) * slope, float(j))) return true;
    return false;
}

bool CSprite::CellRectCollisionEllipse(const SpriteQuad& cell, SpriteRect rect) {
    return EllipseOverCell(cell, rect, nullptr);
}

bool CSprite::CellRectCollisionLine(const SpriteQuad& cell, float x1, float y1, float x2, float y2) {
    const float left = cell.x[0], right = cell.x[2], top = cell.y[0], bottom = cell.y[2];
    if (x1 == x2 && y1 == y2) return x1 >= left && x1 < right && y1 >= top && y1 < bottom;
    // Walks the longer axis; lo/hi: the cell's range on the walked axis, a/b on the other.
    auto walk = [](float s1, float t1, float s2, float t2, float lo, float hi, float a, float b) {
        if (s1 > s2) std::swap(s1, s2), std::swap(t1, t2);
        const float slope = (t2 - t1) / (s2 - s1);
        const int32_t first = Trunc(std::max(lo, s1)), last = Trunc(std::min(hi, s2));
        if (float(first) < lo || float(first) >= hi) return false;
        for (int32_t k = first; k <= last; ++k) {
            const float t = t1 + (float(k) - s1) * slope;
            if (t >= a && t < b) return true;
        }
        return false;
    };
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) return walk(x1, y1, x2, y2, left, right, top, bottom);
    return walk(y1, x1, y2, x2, top, bottom, left, right);
}
