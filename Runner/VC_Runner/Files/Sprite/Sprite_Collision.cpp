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

// ---- The instance-against-instance scan
// ---------------------------------------------------------- Samples are taken
// a chunk of columns at a time. An unrotated instance maps a column to the same
// mask column on every row, so its columns are mapped once per chunk; a rotated
// one is mapped per sample, but only across the part of the row where it can be
// solid. Every mapped coordinate is computed with the same single-precision
// operations in the same order as a sample-by-sample scan, so clipping and the
// word-wide tests change how fast, never what, is answered.

constexpr int32_t kChunk = 256;
const uint8_t kAllSolid = 0xFF;

// One instance as the scan sees it.
struct ScanSide {
    const uint8_t* mask;  // null: every sample in range is solid
    int32_t rowBytes;
    float uLo, uHi, vLo,
        vHi;          // the samples that may be solid; lower bounds inclusive
    bool rowLimited;  // whether an unrotated side is limited by its rows
    bool rotated;
    float x, y, invX, invY, c, s, ox, oy;

    ScanSide(const CSprite& sp, const uint8_t* m, float px, float py, float sx, float sy, float angle, bool rotate)
        : mask(m), rowBytes(sp.MaskRowBytes()), rotated(rotate) {
        const LocalMap map(px, py, sx, sy, angle, float(sp.m_originX), float(sp.m_originY), rotate);
        x = map.x, y = map.y, invX = map.invX, invY = map.invY, c = map.c, s = map.s, ox = map.ox, oy = map.oy;
    }
    // With a mask the truncated coordinates must also land in the frame: above
    // -1, below the size.
    void LimitToFrame(const CSprite& sp) {
        const float aboveMinusOne = std::nextafter(-1.0f, 0.0f);
        uLo = std::max(uLo, aboveMinusOne), vLo = std::max(vLo, aboveMinusOne);
        uHi = std::min(uHi, float(sp.m_width)), vHi = std::min(vHi, float(sp.m_height));
    }
};

// First i in [lo, hi) where pred turns true (false before, true after), hi when
// it never does; guess: an estimate of the answer.
template <class Pred>
int32_t FirstTrue(const Pred& pred, int32_t lo, int32_t hi, double guess) {
    if (lo >= hi) return hi;
    const int32_t g = !(guess > lo) ? lo : !(guess < hi - 1) ? hi - 1 : int32_t(guess);
    int32_t a = lo, b = hi;  // the answer lies in [a, b]
    if (pred(g)) {
        b = g;
        for (int32_t step = 1; b > a; step *= 2) {
            const int32_t k = std::max(a, b - step);
            if (!pred(k)) {
                a = k + 1;
                break;
            }
            b = k;
        }
    } else {
        a = g + 1;
        for (int32_t step = 1; a < b; step *= 2) {
            const int32_t k = std::min(b - 1, a - 1 + step);
            if (pred(k)) {
                b = k;
                break;
            }
            a = k + 1;
        }
    }
    while (a < b) {
        const int32_t mid = a + (b - a) / 2;
        if (pred(mid))
            b = mid;
        else
            a = mid + 1;
    }
    return a;
}

// Narrows [lo, hi) to where lower <= f(i) < upper, f monotone in i (rising when
// dir > 0). guessAt(bound): an estimate of the i where f reaches the bound.
template <class F, class Guess>
void Clip(int32_t* lo, int32_t* hi, const F& f, bool rising, float lower, float upper, const Guess& guessAt) {
    auto aboveLower = [&](int32_t i) { return f(i) >= lower; };
    auto belowUpper = [&](int32_t i) { return f(i) < upper; };
    if (rising) {
        *lo = FirstTrue(aboveLower, *lo, *hi, guessAt(lower));
        *hi = FirstTrue([&](int32_t i) { return !belowUpper(i); }, *lo, *hi, guessAt(upper));
    } else {
        *lo = FirstTrue(belowUpper, *lo, *hi, guessAt(upper));
        *hi = FirstTrue([&](int32_t i) { return !aboveLower(i); }, *lo, *hi, guessAt(lower));
    }
}

// Per sample of a row: the byte (from the row's base) and the bit (0 =
// leftmost) to read.
struct SampleBits {
    const uint8_t* base;
    int32_t byte[kChunk];
    int32_t bit[kChunk];
};

// Up to 57 mask bits from bit position `bit` of a row, leftmost in the top bit;
// bytes past the row read as clear. A null row is solid everywhere.
uint64_t RowBits(const uint8_t* row, int32_t rowBytes, int32_t bit) {
    if (!row) return ~uint64_t(0);
    const int32_t first = bit >> 3;
    uint64_t w = 0;
    if (first + 8 <= rowBytes) {
        for (int32_t k = 0; k < 8; ++k) w = (w << 8) | row[first + k];
    } else {
        for (int32_t k = 0; k < 8; ++k) w = (w << 8) | (first + k < rowBytes ? row[first + k] : 0);
    }
    return w << (bit & 7);
}

// Whether column a + k of row A and column b + k of row B are both set for some
// k in [0, n).
bool RowsMeet(const uint8_t* rowA, int32_t bytesA, int32_t a, const uint8_t* rowB, int32_t bytesB, int32_t b,
              int32_t n) {
    for (int32_t k = 0; k < n; k += 56) {
        const int32_t take = std::min(56, n - k);
        const uint64_t keep = ~uint64_t(0) << (64 - take);
        if (RowBits(rowA, bytesA, a + k) & RowBits(rowB, bytesB, b + k) & keep) return true;
    }
    return false;
}

// An unrotated side's columns over one chunk: mask column per sample (-1
// outside its range).
struct ColumnTable {
    int32_t col[kChunk];
    int32_t lo, hi;  // the samples in range
    bool shift;      // col[k] - k is the same across [lo, hi)
};

template <class ColumnOf>
void BuildTable(ColumnTable* t, int32_t c0, int32_t n, const ColumnOf& columnOf) {
    t->lo = n, t->hi = 0;
    for (int32_t k = 0; k < n; ++k) {
        t->col[k] = columnOf(c0 + k);
        if (t->col[k] >= 0) t->lo = std::min(t->lo, k), t->hi = k + 1;
    }
    t->shift = true;
    for (int32_t k = t->lo; k < t->hi; ++k) t->shift = t->shift && t->col[k] - k == t->col[t->lo] - t->lo;
}

// The span [lo, hi) of a chunk row where a rotated side is in range, and its
// bits there.
// A rotated side's column terms over one chunk: dx * cos and dx * sin per sample.
struct RotatedColumns {
    float dxc[kChunk], dxs[kChunk];
    double sx, sy, perC, perMinusS;  // for estimating where a row crosses a bound
};

void BuildRotated(RotatedColumns* t, const ScanSide& sd, int32_t c0, int32_t n, float half) {
    t->sx = 1 / double(sd.invX), t->sy = 1 / double(sd.invY);
    t->perC = 1 / double(sd.c), t->perMinusS = -1 / double(sd.s);
    for (int32_t k = 0; k < n; ++k) {
        const float dx = (float(c0 + k) + half) - sd.x;
        t->dxc[k] = dx * sd.c, t->dxs[k] = dx * sd.s;
    }
}

// Narrows [lo, hi) of a chunk row to where a rotated side is in range, and gives
// its bits there.
void RotatedRow(const ScanSide& sd, const RotatedColumns& t, float py, int32_t c0, float half, int32_t* lo, int32_t* hi,
                SampleBits* out) {
    const float dy = py - sd.y, dys = dy * sd.s, dyc = dy * sd.c;
    const float invX = sd.invX, invY = sd.invY, ox = sd.ox, oy = sd.oy;
    auto u = [&](int32_t k) { return (dys + t.dxc[k]) * invX + ox; };
    auto v = [&](int32_t k) { return (dyc - t.dxs[k]) * invY + oy; };
    // Estimates only: the exact values decide.
    const double base = double(sd.x) - double(half) - double(c0);
    auto guessU = [&](float bound) { return base + ((double(bound) - ox) * t.sx - dys) * t.perC; };
    auto guessV = [&](float bound) { return base + ((double(bound) - oy) * t.sy - dyc) * t.perMinusS; };
    Clip(lo, hi, u, sd.c * invX > 0, sd.uLo, sd.uHi, guessU);
    Clip(lo, hi, v, -sd.s * invY > 0, sd.vLo, sd.vHi, guessV);
    if (*lo >= *hi) return;
    const int32_t first = *lo, last = *hi;
    if (!sd.mask) {
        out->base = &kAllSolid;
        std::fill(out->byte + first, out->byte + last, 0);
        std::fill(out->bit + first, out->bit + last, 0);
        return;
    }
    out->base = sd.mask;
    const int32_t rowBytes = sd.rowBytes;
    int32_t *byte = out->byte, *bit = out->bit;
    for (int32_t k = first; k < last; ++k) {
        const int32_t cu = int32_t((dys + t.dxc[k]) * invX + ox), rv = int32_t((dyc - t.dxs[k]) * invY + oy);
        byte[k] = rv * rowBytes + (cu >> 3);
        bit[k] = cu & 7;
    }
}

bool Meet(const SampleBits& a, const SampleBits& b, int32_t lo, int32_t hi) {
    uint32_t any = 0;
    for (int32_t k = lo; k < hi; ++k)
        any |= uint32_t(a.base[a.byte[k]] << a.bit[k]) & uint32_t(b.base[b.byte[k]] << b.bit[k]);
    return any & 0x80;
}

// Scans columns [x0, x1) and rows [y0, y1). columnOf(side, i): the mask column
// of an unrotated side (-1 out of range); rowOf(side, j): its mask row (-1 out
// of range, 0 when not limited).
template <class ColumnOf, class RowOf>
bool ScanPair(const ScanSide& a, const ScanSide& b, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float half,
              const ColumnOf& columnOf, const RowOf& rowOf) {
    const ScanSide* sides[2] = {&a, &b};
    ColumnTable tables[2];
    RotatedColumns turned[2];
    SampleBits bits[2];
    for (int64_t c0 = x0; c0 < x1; c0 += kChunk) {
        const int32_t n = int32_t(std::min<int64_t>(kChunk, x1 - c0));
        int32_t spanLo = 0, spanHi = n;
        for (int s = 0; s < 2; ++s) {
            if (sides[s]->rotated) {
                BuildRotated(&turned[s], *sides[s], int32_t(c0), n, half);
                continue;
            }
            BuildTable(&tables[s], int32_t(c0), n, [&](int32_t i) { return columnOf(*sides[s], i); });
            spanLo = std::max(spanLo, tables[s].lo), spanHi = std::min(spanHi, tables[s].hi);
            for (int32_t k = tables[s].lo; k < tables[s].hi; ++k)
                bits[s].byte[k] = sides[s]->mask ? tables[s].col[k] >> 3 : 0,
                bits[s].bit[k] = sides[s]->mask ? tables[s].col[k] & 7 : 0;
        }
        if (spanLo >= spanHi) continue;
        const bool words = !a.rotated && !b.rotated && (!a.mask || tables[0].shift) && (!b.mask || tables[1].shift);
        for (int32_t j = y0; j < y1; ++j) {
            const float py = float(j) + half;
            int32_t lo = spanLo, hi = spanHi;
            const uint8_t* rows[2] = {nullptr, nullptr};
            bool skip = false;
            // Unrotated sides first: a row with nothing solid under the span ends the row
            // before any turned sample is mapped.
            for (int s = 0; s < 2 && !skip; ++s) {
                const ScanSide& sd = *sides[s];
                if (sd.rotated) continue;
                const int32_t r = rowOf(sd, j);
                skip = r < 0;
                rows[s] = sd.mask ? sd.mask + size_t(r < 0 ? 0 : r) * size_t(sd.rowBytes) : nullptr;
                bits[s].base = rows[s] ? rows[s] : &kAllSolid;
                if (rows[s] && !skip) {
                    const int32_t c1 = tables[s].col[spanLo], c2 = tables[s].col[spanHi - 1];
                    const uint8_t* from = rows[s] + (std::min(c1, c2) >> 3);
                    skip = std::all_of(from, rows[s] + (std::max(c1, c2) >> 3) + 1, [](uint8_t x) { return x == 0; });
                }
            }
            for (int s = 0; s < 2 && !skip; ++s) {
                if (!sides[s]->rotated) continue;
                RotatedRow(*sides[s], turned[s], py, int32_t(c0), half, &lo, &hi, &bits[s]);
                skip = lo >= hi;
            }
            if (skip) continue;
            if (words) {
                if (RowsMeet(rows[0], a.rowBytes, a.mask ? tables[0].col[lo] : 0, rows[1], b.rowBytes,
                             b.mask ? tables[1].col[lo] : 0, hi - lo))
                    return true;
            } else if (Meet(bits[0], bits[1], lo, hi)) {
                return true;
            }
        }
    }
    return false;
}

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
    // A sprite without a mask is limited by its rows only when some instance is
    // rotated.
    auto side = [&](const CSprite& sp, const SpritePose& p, bool rotate) {
        ScanSide sd(sp, sp.GetMaskData(p.frame), p.x, p.y, p.xscale, p.yscale, p.angle, rotate);
        sd.uLo = sp.m_bbox.left, sd.vLo = sp.m_bbox.top, sd.uHi = sp.m_bbox.right + 1, sd.vHi = sp.m_bbox.bottom + 1;
        if (sp.m_collisionKind == 1) {
            sd.uLo = std::max(sd.uLo, 0.0f), sd.vLo = std::max(sd.vLo, 0.0f);
            sd.uHi = std::min(sd.uHi, float(sp.m_width)), sd.vHi = std::min(sd.vHi, float(sp.m_height));
        }
        if (sd.mask) sd.LimitToFrame(sp);
        sd.rowLimited = sd.mask || rotA || rotB;
        return sd;
    };
    const ScanSide a = side(*this, self, rotA), b = side(*other, them, rotB);
    const int32_t x0 = GridStart(std::max(self.bbox.left, them.bbox.left));
    const int32_t x1 = GridEnd(std::min(self.bbox.right, them.bbox.right));
    const int32_t y0 = GridStart(std::max(self.bbox.top, them.bbox.top));
    const int32_t y1 = GridEnd(std::min(self.bbox.bottom, them.bbox.bottom));
    auto columnOf = [](const ScanSide& sd, int32_t i) {
        const float u = ((float(i) + 0.5f) - sd.x) * sd.invX + sd.ox;
        return u >= sd.uLo && u < sd.uHi ? (sd.mask ? int32_t(u) : 0) : -1;
    };
    auto rowOf = [](const ScanSide& sd, int32_t j) {
        if (!sd.rowLimited) return 0;
        const float v = ((float(j) + 0.5f) - sd.y) * sd.invY + sd.oy;
        return v >= sd.vLo && v < sd.vHi ? (sd.mask ? int32_t(v) : 0) : -1;
    };
    return ScanPair(a, b, x0, x1, y0, y1, 0.5f, columnOf, rowOf);
}

bool CSprite::PreciseCollisionCompat(const SpritePose& self, const CSprite* other, const SpritePose& them,
                                     float epsilon) const {
    if (!other || m_frameCount <= 0 || other->m_frameCount <= 0) return false;
    if (self.xscale == 0 || self.yscale == 0 || them.xscale == 0 || them.yscale == 0) return false;
    const int32_t x0 = Trunc(std::max(self.bbox.left, them.bbox.left)),
                  x1 = Trunc(std::min(self.bbox.right, them.bbox.right));
    const int32_t y0 = Trunc(std::max(self.bbox.top, them.bbox.top)),
                  y1 = Trunc(std::min(self.bbox.bottom, them.bbox.bottom));
    if (x0 > x1 || y0 > y1) return false;
    const bool rotated = Rotated(self.angle, epsilon) || Rotated(them.angle, epsilon);
    const float lo = float(1.0 - double(epsilon)), hi = float(1.0 + double(epsilon));
    auto unitScale = [&](float s) { return s >= lo && s <= hi; };
    const bool unit = !rotated && unitScale(self.xscale) && unitScale(self.yscale) && unitScale(them.xscale) &&
                      unitScale(them.yscale);
    // A mirrored instance stands one pixel further back on that axis (not in the
    // unit case).
    auto side = [&](const CSprite& sp, const SpritePose& p) {
        const float px = p.xscale < 0 ? p.x - 1 : p.x, py = p.yscale < 0 ? p.y - 1 : p.y;
        ScanSide sd(sp, sp.GetMaskData(p.frame), px, py, p.xscale, p.yscale, p.angle, rotated);
        sd.uLo = 0, sd.vLo = 0, sd.uHi = float(sp.m_width), sd.vHi = float(sp.m_height);
        // Unrotated, the truncated coordinates are tested: -1 < u truncates into
        // the frame.
        if (!rotated) sd.uLo = sd.vLo = std::nextafter(-1.0f, 0.0f);
        sd.rowLimited = true;
        // An unturned instance maps to the same values through the turned form (up
        // to the sign of a zero), so it can take the per-column path.
        if (sd.rotated && sd.s == 0 && sd.c == 1 && std::isfinite(sd.x) && std::isfinite(sd.y)) sd.rotated = false;
        return sd;
    };
    const ScanSide a = side(*this, self), b = side(*other, them);
    if (unit) {
        // Whole pixels: each position rounded to the nearest integer (halves to
        // even).
        const int64_t shift[2][2] = {
            {m_originX - int64_t(Trunc(std::nearbyint(self.x))), m_originY - int64_t(Trunc(std::nearbyint(self.y)))},
            {other->m_originX - int64_t(Trunc(std::nearbyint(them.x))),
             other->m_originY - int64_t(Trunc(std::nearbyint(them.y)))}};
        const int32_t size[2][2] = {{m_width, m_height}, {other->m_width, other->m_height}};
        auto pick = [&a](const ScanSide& sd) { return &sd == &a ? 0 : 1; };
        auto columnOf = [&](const ScanSide& sd, int32_t i) {
            const int64_t c = i + shift[pick(sd)][0];
            return c >= 0 && c < size[pick(sd)][0] ? (sd.mask ? int32_t(c) : 0) : -1;
        };
        auto rowOf = [&](const ScanSide& sd, int32_t j) {
            const int64_t r = j + shift[pick(sd)][1];
            return r >= 0 && r < size[pick(sd)][1] ? (sd.mask ? int32_t(r) : 0) : -1;
        };
        return ScanPair(a, b, x0, x1 + 1, y0, y1 + 1, 0.0f, columnOf, rowOf);
    }
    auto columnOf = [](const ScanSide& sd, int32_t i) {
        const float u = (float(i) - sd.x) * sd.invX + sd.ox;
        return u >= sd.uLo && u < sd.uHi ? (sd.mask ? int32_t(u) : 0) : -1;
    };
    auto rowOf = [](const ScanSide& sd, int32_t j) {
        const float v = (float(j) - sd.y) * sd.invY + sd.oy;
        return v >= sd.vLo && v < sd.vHi ? (sd.mask ? int32_t(v) : 0) : -1;
    };
    return ScanPair(a, b, x0, x1 + 1, y0, y1 + 1, 0.0f, columnOf, rowOf);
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
