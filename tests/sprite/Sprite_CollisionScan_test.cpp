// The instance-against-instance tests over wide masks, against a sample-by-sample scan written
// the plain way: every sample of the overlap is mapped into both sprites and checked on its own.
// The poses aim at the places a faster scan can go wrong: rows wider than a machine word, rows
// wider than one chunk of columns, mirrored and magnified sprites, turned sprites whose rows are
// cut short, positions on exact half pixels, boxes reaching past the frames, and sprites without
// masks or with a box inside the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SpriteChunk.h"
#include "Sprite_Main.h"

namespace collision_scan {

constexpr float kEpsilon = 0.00001f;

struct ScanSprite {
    CSprite sprite;
    std::vector<uint8_t> mask;
    // density: solid pixels per 1000; 0 leaves the sprite without a mask.
    ScanSprite(int32_t w, int32_t h, int ox, int oy, int density, uint32_t seed) {
        CSprite& s = sprite;
        s.m_width = w, s.m_height = h, s.m_frameCount = 1;
        s.m_originX = ox, s.m_originY = oy;
        s.m_bbox = {0, 0, float(w - 1), float(h - 1)};
        if (density == 0) return;
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (auto& row : rows)
            for (char& c : row) {
                seed = seed * 1664525u + 1013904223u;
                if ((seed >> 8) % 1000 < uint32_t(density)) c = '#';
            }
        mask = datafile::sprite_mask(rows, w);
        s.m_chunkMasks = mask.data();
        s.m_chunkMaskCount = 1;
    }
};

bool Bit(const CSprite& s, const uint8_t* mask, int x, int y) {
    if (x < 0 || y < 0 || x >= s.m_width || y >= s.m_height) return false;
    return !mask || (mask[y * s.MaskRowBytes() + x / 8] & (0x80 >> (x % 8)));
}

void Map(const CSprite& s, float x, float y, float sx, float sy, float angle, bool turned, float px, float py, float* u,
         float* v) {
    const float dx = px - x, dy = py - y;
    if (turned) {
        const float a = -angle * 3.1415927f / 180.0f, c = std::cos(a), sn = std::sin(a);
        *u = (dy * sn + dx * c) * (1.0f / sx) + float(s.m_originX);
        *v = (dy * c - dx * sn) * (1.0f / sy) + float(s.m_originY);
    } else {
        *u = dx * (1.0f / sx) + float(s.m_originX);
        *v = dy * (1.0f / sy) + float(s.m_originY);
    }
}

bool Turned(float angle) { return angle < -kEpsilon || angle > kEpsilon; }

bool ReferenceDefault(const CSprite& a, const SpritePose& pa, const CSprite& b, const SpritePose& pb) {
    if (pa.xscale == 0 || pa.yscale == 0 || pb.xscale == 0 || pb.yscale == 0) return false;
    const bool anyTurned = Turned(pa.angle) || Turned(pb.angle);
    auto solid = [&](const CSprite& s, const SpritePose& p, float px, float py) {
        float l = s.m_bbox.left, t = s.m_bbox.top, r = s.m_bbox.right + 1, bt = s.m_bbox.bottom + 1;
        if (s.m_collisionKind == 1)
            l = std::max(l, 0.0f), t = std::max(t, 0.0f), r = std::min(r, float(s.m_width)),
            bt = std::min(bt, float(s.m_height));
        float u, v;
        Map(s, p.x, p.y, p.xscale, p.yscale, p.angle, Turned(p.angle), px, py, &u, &v);
        const uint8_t* mask = s.GetMaskData(p.frame);
        if (u < l || u >= r) return false;
        if (!mask && !anyTurned) return true;
        if (v < t || v >= bt) return false;
        return !mask || Bit(s, mask, int(u), int(v));
    };
    const int x0 = int(std::floor(std::max(pa.bbox.left, pb.bbox.left)));
    const int x1 = int(std::ceil(std::min(pa.bbox.right, pb.bbox.right)));
    const int y0 = int(std::floor(std::max(pa.bbox.top, pb.bbox.top)));
    const int y1 = int(std::ceil(std::min(pa.bbox.bottom, pb.bbox.bottom)));
    bool hit = false;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            hit = hit || (solid(a, pa, i + 0.5f, j + 0.5f) && solid(b, pb, i + 0.5f, j + 0.5f));
    return hit;
}

bool ReferenceCompat(const CSprite& a, const SpritePose& pa, const CSprite& b, const SpritePose& pb) {
    if (pa.xscale == 0 || pa.yscale == 0 || pb.xscale == 0 || pb.yscale == 0) return false;
    const bool turned = Turned(pa.angle) || Turned(pb.angle);
    const float lo = float(1.0 - double(kEpsilon)), hi = float(1.0 + double(kEpsilon));
    auto near1 = [&](float s) { return s >= lo && s <= hi; };
    const bool unit = !turned && near1(pa.xscale) && near1(pa.yscale) && near1(pb.xscale) && near1(pb.yscale);
    auto solid = [&](const CSprite& s, const SpritePose& p, int i, int j) {
        const uint8_t* mask = s.GetMaskData(p.frame);
        if (unit)
            return Bit(s, mask, i - int(std::nearbyint(p.x)) + s.m_originX, j - int(std::nearbyint(p.y)) + s.m_originY);
        const float x = p.xscale < 0 ? p.x - 1 : p.x, y = p.yscale < 0 ? p.y - 1 : p.y;
        float u, v;
        Map(s, x, y, p.xscale, p.yscale, p.angle, turned, float(i), float(j), &u, &v);
        if (turned && (u < 0 || v < 0 || u >= float(s.m_width) || v >= float(s.m_height))) return false;
        return Bit(s, mask, int(u), int(v));
    };
    const int x0 = int(std::max(pa.bbox.left, pb.bbox.left)), x1 = int(std::min(pa.bbox.right, pb.bbox.right));
    const int y0 = int(std::max(pa.bbox.top, pb.bbox.top)), y1 = int(std::min(pa.bbox.bottom, pb.bbox.bottom));
    bool hit = false;
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j) hit = hit || (solid(a, pa, i, j) && solid(b, pb, i, j));
    return hit;
}

// The room box around the turned, scaled frame, widened by margin.
SpriteRect FrameBox(const CSprite& s, float x, float y, float sx, float sy, float angle, float margin) {
    const double g = -angle * 3.14159265358979 / 180, c = std::cos(g), sn = std::sin(g);
    SpriteRect out{1e9f, 1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 4; ++k) {
        const double p = ((k == 1 || k == 2 ? s.m_width : 0) - s.m_originX) * double(sx);
        const double q = ((k >= 2 ? s.m_height : 0) - s.m_originY) * double(sy);
        const float rx = float(x + p * c - q * sn), ry = float(y + p * sn + q * c);
        out = {std::min(out.left, rx), std::min(out.top, ry), std::max(out.right, rx), std::max(out.bottom, ry)};
    }
    return {out.left - margin, out.top - margin, out.right + margin, out.bottom + margin};
}

struct Rng {
    uint32_t seed;
    uint32_t Next() { return (seed = seed * 1664525u + 1013904223u) >> 8; }
    template <class T, size_t N>
    T Pick(const T (&from)[N]) {
        return from[Next() % N];
    }
};

void CompareOverPoses(const CSprite& a, const CSprite& b, int poses, uint32_t seed, bool sharePose = false) {
    const float scales[] = {1, 1, -1, 2, -2, 0.5f, 1.5f, -0.75f, 3, 1.000004f};
    const float angles[] = {0, 0, 0, 30, 90, 180, -45, 0.000004f, 0.001f, 271};
    const float fractions[] = {0, 0.5f, 0.25f, 0.75f, 0.4999999f};
    const float margins[] = {0, 0, 0.5f, 1.25f, 3, 8};
    Rng rng{seed};
    int hits[2] = {0, 0};
    for (int n = 0; n < poses; ++n) {
        auto pose = [&](const CSprite& s, float x, float y) {
            const float sx = rng.Pick(scales), sy = rng.Next() % 3 ? sx : rng.Pick(scales), g = rng.Pick(angles);
            return SpritePose{0, FrameBox(s, x, y, sx, sy, g, rng.Pick(margins)), x, y, sx, sy, g};
        };
        const float ax = 100 + rng.Pick(fractions), ay = 50 + rng.Pick(fractions);
        const SpritePose pa = pose(a, ax, ay);
        SpritePose pb = pa;
        if (!sharePose) {
            const float bx = ax - 40 + float(rng.Next() % 80) + rng.Pick(fractions);
            const float by = ay - 6 + float(rng.Next() % 12) + rng.Pick(fractions);
            pb = pose(b, bx, by);
        }
        SCOPED_TRACE(::testing::Message() << "pose " << n << " a(" << pa.x << "," << pa.y << " " << pa.xscale << "x"
                                          << pa.yscale << " @" << pa.angle << ") b(" << pb.x << "," << pb.y << " "
                                          << pb.xscale << "x" << pb.yscale << " @" << pb.angle << ")");
        const bool want = ReferenceDefault(a, pa, b, pb), wantCompat = ReferenceCompat(a, pa, b, pb);
        EXPECT_EQ(a.PreciseCollision(pa, &b, pb, kEpsilon), want);
        EXPECT_EQ(a.PreciseCollisionCompat(pa, &b, pb, kEpsilon), wantCompat);
        hits[0] += want, hits[1] += wantCompat;
    }
    // Both answers occur, so the comparison means something.
    EXPECT_GT(hits[0], poses / 20);
    EXPECT_LT(hits[0], poses * 19 / 20);
    EXPECT_GT(hits[1], poses / 20);
    EXPECT_LT(hits[1], poses * 19 / 20);
}

TEST(PreciseCollisionScan, WideSparseMasksMatchThePlainScan) {
    // 70 and 61 columns: rows of 9 and 8 bytes, so whole-pixel runs cross word and byte edges.
    ScanSprite wide(70, 9, 35, 4, 90, 7), other(61, 12, 3, 11, 110, 99);
    CompareOverPoses(wide.sprite, other.sprite, 700, 2024);
}

TEST(PreciseCollisionScan, RowsLongerThanOneChunkMatchThePlainScan) {
    // Magnified, the long sprite spans several hundred columns of samples.
    ScanSprite longBar(150, 3, 75, 1, 25, 5), bar(200, 2, 100, 1, 25, 17);
    CompareOverPoses(longBar.sprite, bar.sprite, 250, 77);
}

TEST(PreciseCollisionScan, SpritesWithoutMasksAndBoxesInsideOrBeyondTheFrame) {
    // No mask, box reaching past the frame (collision kind 0 is not clamped to the frame).
    ScanSprite bare(20, 10, 10, 5, 0, 1);
    bare.sprite.m_collisionKind = 0;
    bare.sprite.m_bbox = {-3, -2, 22, 11};
    // A mask with a box well inside the frame (precise: clamped, still inside).
    ScanSprite inner(40, 14, 20, 7, 150, 3);
    inner.sprite.m_bbox = {5, 2, 33, 10};
    ScanSprite sparse(33, 9, 16, 4, 120, 11);
    // A mask with a box reaching past the frame: pixels outside the frame are never solid.
    ScanSprite beyond(24, 8, 12, 4, 300, 13);
    beyond.sprite.m_collisionKind = 0;
    beyond.sprite.m_bbox = {-4, -3, 27, 10};
    CompareOverPoses(bare.sprite, sparse.sprite, 300, 5);
    CompareOverPoses(beyond.sprite, bare.sprite, 300, 9);
    CompareOverPoses(inner.sprite, sparse.sprite, 300, 6);
    CompareOverPoses(sparse.sprite, bare.sprite, 300, 8);
}

TEST(PreciseCollisionScan, ComplementaryMasksInOnePoseNeverMeet) {
    // The same pose maps a sample to the same pixel of both: every sample is tested, none hits.
    std::vector<std::string> rows(12, std::string(75, '.')), inverse = rows;
    uint32_t seed = 3;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 75; ++c) {
            seed = seed * 1664525u + 1013904223u;
            ((seed >> 12) & 1 ? rows : inverse)[r][c] = '#';
        }
    const std::vector<uint8_t> m1 = datafile::sprite_mask(rows, 75), m2 = datafile::sprite_mask(inverse, 75);
    ScanSprite a(75, 12, 30, 6, 0, 0), b(75, 12, 30, 6, 0, 0);
    a.sprite.m_chunkMasks = m1.data(), a.sprite.m_chunkMaskCount = 1;
    b.sprite.m_chunkMasks = m2.data(), b.sprite.m_chunkMaskCount = 1;
    const float scales[] = {1, -1, 2, 0.5f, 1.5f, -3};
    const float angles[] = {0, 30, 90, 200, 0.001f};
    for (float sx : scales)
        for (float g : angles)
            for (float x : {40.0f, 40.5f, 40.25f}) {
                const SpritePose p{0, FrameBox(a.sprite, x, 20.5f, sx, 1, g, 1), x, 20.5f, sx, 1, g};
                EXPECT_FALSE(a.sprite.PreciseCollision(p, &b.sprite, p, kEpsilon)) << sx << " " << g << " " << x;
                EXPECT_EQ(a.sprite.PreciseCollisionCompat(p, &b.sprite, p, kEpsilon),
                          ReferenceCompat(a.sprite, p, b.sprite, p))
                    << sx << " " << g << " " << x;
            }
}

TEST(PreciseCollisionScan, SinglePixelsAtWordByteAndChunkEdges) {
    // One solid pixel at a chosen column of a 300-wide row, against a solid row placed at a few starts:
    // every column is found, whether the scan compares words, mapped columns or turned samples.
    ScanSprite dot(300, 2, 0, 0, 0, 0), solid(300, 2, 0, 0, 1000, 1);
    std::vector<uint8_t> bits;
    const float forms[][2] = {{1, 0}, {1.5f, 0}, {1, 0.001f}, {-1, 0}};
    for (int col : {0, 1, 7, 8, 55, 56, 57, 63, 64, 65, 127, 128, 254, 255, 256, 257, 299}) {
        std::vector<std::string> rows(2, std::string(300, '.'));
        rows[1][size_t(col)] = '#';
        bits = datafile::sprite_mask(rows, 300);
        dot.sprite.m_chunkMasks = bits.data(), dot.sprite.m_chunkMaskCount = 1;
        for (const auto& f : forms)
            for (float start : {-3.0f, 0.0f, 2.5f, 5.0f, 9.0f, 41.5f}) {
                // The solid row starts `start` columns into the dot's row.
                const SpritePose pd{0, FrameBox(dot.sprite, 10, 10, 1, 1, 0, 0), 10, 10, 1, 1, 0};
                const float x = 10 + start;
                const SpritePose ps{0, FrameBox(solid.sprite, x, 10, f[0], 1, f[1], 0), x, 10, f[0], 1, f[1]};
                SCOPED_TRACE(::testing::Message() << "column " << col << " scale " << f[0] << " angle " << f[1]
                                                  << " start " << start);
                EXPECT_EQ(dot.sprite.PreciseCollision(pd, &solid.sprite, ps, kEpsilon),
                          ReferenceDefault(dot.sprite, pd, solid.sprite, ps));
                EXPECT_EQ(dot.sprite.PreciseCollisionCompat(pd, &solid.sprite, ps, kEpsilon),
                          ReferenceCompat(dot.sprite, pd, solid.sprite, ps));
                EXPECT_EQ(solid.sprite.PreciseCollision(ps, &dot.sprite, pd, kEpsilon),
                          ReferenceDefault(solid.sprite, ps, dot.sprite, pd));
            }
    }
}

}  // namespace collision_scan
