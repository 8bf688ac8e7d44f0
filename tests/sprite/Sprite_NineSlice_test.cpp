// Nine-slice geometry: border fitting, cropping, mirrored targets, tiled slices and the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Sprite_NineSlice.h"

namespace {

struct Quad {
    float x0, x1, y0, y1;  // bounds of its positions
    float uAtX0, uAtX1;    // u at its left and right edge
};

// A 32 x 32 frame on a 32 x 32 page: u = frame x / 32, v = frame y / 32.
NineSliceSource Frame32(uint16_t xOffset = 0, uint16_t cropWidth = 32) {
    const TexturePageEntry e{xOffset, 0, cropWidth, 32, xOffset, 0, cropWidth, 32, 32, 32, 0};
    NineSliceSource s = NineSlice_SourceOf(e, 32, 32, 32, 32);
    s.u0 = float(xOffset) / 32.0f;  // the page holds the frame as it is
    return s;
}

NineSliceSettings Borders8() {
    NineSliceSettings n;
    n.left = n.top = n.right = n.bottom = 8;
    n.enabled = true;
    return n;
}

std::vector<Quad> Quads(const NineSliceVertex* v, size_t count) {
    std::vector<Quad> out;
    for (size_t i = 0; i + 6 <= count; i += 6) {
        Quad q{1e9f, -1e9f, 1e9f, -1e9f, 0, 0};
        for (size_t k = i; k < i + 6; ++k) {
            if (v[k].x <= q.x0) q.x0 = v[k].x, q.uAtX0 = v[k].u;
            if (v[k].x >= q.x1) q.x1 = v[k].x, q.uAtX1 = v[k].u;
            q.y0 = std::min(q.y0, v[k].y), q.y1 = std::max(q.y1, v[k].y);
        }
        out.push_back(q);
    }
    return out;
}

float SignedArea(const NineSliceVertex* t) {
    return (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
}

TEST(NineSliceFit, BordersFitTheTarget) {
    struct Case {
        float target;
        int32_t left, right;
        float b[4], t[4];
    } cases[] = {
        // Centre of 16 source columns stretched to 84.
        {100, 8, 8, {0, 8, 24, 32}, {0, 8, 92, 100}},
        // No room for both borders: the right one shows its first 4 columns.
        {12, 8, 8, {0, 8, 24, 28}, {0, 8, 8, 12}},
        // Narrower than the left border: its first 5 columns only.
        {5, 8, 8, {0, 5, 24, 24}, {0, 5, 5, 5}},
        // A mirrored target fits by its size.
        {-100, 8, 8, {0, 8, 24, 32}, {0, 8, 92, 100}},
        // Borders wider than the frame are cut to it: no negative centre.
        {100, 40, 40, {0, 32, 32, 32}, {0, 32, 100, 100}},
        {100, -5, 8, {0, 0, 24, 32}, {0, 0, 92, 100}},
    };
    for (const Case& c : cases) {
        const NineSliceAxis a = NineSlice_Fit(c.target, c.left, c.right, 32);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(a.b[i], c.b[i]) << c.target << " " << c.left << " b" << i;
            EXPECT_FLOAT_EQ(a.t[i], c.t[i]) << c.target << " " << c.left << " t" << i;
        }
    }
    EXPECT_FLOAT_EQ(NineSlice_Fit(100, 8, 8, 32).Map(16), 8 + 8 * 84.0f / 16.0f);
}

TEST(NineSliceDirect, StretchedCentreAndUnscaledCorners) {
    NineSliceVertex v[54];
    NineSlice_BuildDirect(Borders8(), Frame32(), 100, 100, v);
    const std::vector<Quad> q = Quads(v, 54);
    ASSERT_EQ(q.size(), 9u);
    // Top row: left corner, top edge, right corner.
    EXPECT_FLOAT_EQ(q[0].x0, 0); EXPECT_FLOAT_EQ(q[0].x1, 8); EXPECT_FLOAT_EQ(q[0].uAtX1, 8 / 32.0f);
    EXPECT_FLOAT_EQ(q[1].x0, 8); EXPECT_FLOAT_EQ(q[1].x1, 92);
    EXPECT_FLOAT_EQ(q[1].uAtX0, 8 / 32.0f); EXPECT_FLOAT_EQ(q[1].uAtX1, 24 / 32.0f);
    EXPECT_FLOAT_EQ(q[2].x0, 92); EXPECT_FLOAT_EQ(q[2].x1, 100); EXPECT_FLOAT_EQ(q[2].uAtX1, 1.0f);
    EXPECT_FLOAT_EQ(q[8].y1, 100);
}

TEST(NineSliceDirect, MirroredTargetsKeepFrontFaces) {
    NineSliceVertex normal[54], mirrored[54], both[54];
    NineSlice_BuildDirect(Borders8(), Frame32(), 100, 100, normal);
    NineSlice_BuildDirect(Borders8(), Frame32(), -100, 100, mirrored);
    NineSlice_BuildDirect(Borders8(), Frame32(), -100, -100, both);
    for (int t = 0; t < 18; ++t) {
        const float a = SignedArea(normal + 3 * t);
        ASSERT_GT(std::fabs(a), 0.0f);
        EXPECT_GT(a * SignedArea(mirrored + 3 * t), 0.0f) << "triangle " << t;
        EXPECT_GT(a * SignedArea(both + 3 * t), 0.0f) << "triangle " << t;
    }
    // Mirrored about the frame's corner: the left border now lies at -8 .. 0 and shows u 0 .. 8/32.
    const std::vector<Quad> q = Quads(mirrored, 54);
    EXPECT_FLOAT_EQ(q[0].x0, -8); EXPECT_FLOAT_EQ(q[0].x1, 0);
    EXPECT_FLOAT_EQ(q[0].uAtX0, 8 / 32.0f); EXPECT_FLOAT_EQ(q[0].uAtX1, 0);
}

TEST(NineSliceDirect, TransparentMarginMakesNoArea) {
    // The image starts 3 pixels into the frame.
    NineSliceVertex v[54];
    NineSlice_BuildDirect(Borders8(), Frame32(3, 29), 100, 100, v);
    for (const NineSliceVertex& p : v) EXPECT_GE(p.x, 3.0f);
    const std::vector<Quad> q = Quads(v, 54);
    EXPECT_FLOAT_EQ(q[0].x1, 8);  // the rest keeps its place
    EXPECT_FLOAT_EQ(q[0].uAtX0, 3 / 32.0f);
}

// The quads of the cache that fall in the centre row.
std::vector<Quad> CentreRow(const NineSliceSettings& n) {
    std::vector<Quad> out;
    for (const Quad& q : Quads(n.cache.data(), n.cache.size()))
        if (q.y0 >= 8 && q.y1 <= 92 && q.x0 >= 8 && q.x1 <= 92) out.push_back(q);
    std::sort(out.begin(), out.end(), [](const Quad& a, const Quad& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
    return out;
}

TEST(NineSliceCache, RepeatedAndMirroredCentre) {
    for (int32_t mode : {NINESLICE_REPEAT, NINESLICE_MIRROR}) {
        NineSliceSettings n = Borders8();
        n.tileModes[4] = mode;
        NineSlice_BuildCache(n, Frame32(), 100, 100, 0, 1, 0, 0);
        const std::vector<Quad> centre = CentreRow(n);
        ASSERT_EQ(centre.size(), 36u) << mode;  // 6 x 6 tiles
        for (int c = 0; c < 6; ++c) {
            const Quad& q = centre[size_t(c)];
            EXPECT_FLOAT_EQ(q.x0, 8.0f + 16.0f * float(c));
            const bool reversed = mode == NINESLICE_MIRROR && (c & 1);
            const float last = c == 5 ? 4.0f : 16.0f;  // the last column is cut at the slice's edge
            EXPECT_FLOAT_EQ(q.x1 - q.x0, last);
            EXPECT_FLOAT_EQ(q.uAtX0, (reversed ? 24.0f : 8.0f) / 32.0f) << mode << " column " << c;
            EXPECT_FLOAT_EQ(q.uAtX1, (reversed ? 24.0f - last : 8.0f + last) / 32.0f) << mode << " column " << c;
        }
    }
}

TEST(NineSliceCache, HiddenEdgeOnceAndCornersStay) {
    NineSliceSettings n = Borders8();
    n.tileModes[0] = NINESLICE_HIDE;
    n.tileModes[4] = NINESLICE_ONCE;
    NineSlice_BuildCache(n, Frame32(), 100, 100, 0, 1, 0, 0);
    const std::vector<Quad> q = Quads(n.cache.data(), n.cache.size());
    int leftEdge = 0, corners = 0;
    for (const Quad& k : q) {
        if (k.x1 <= 8 && k.y0 >= 8 && k.y1 <= 92) ++leftEdge;
        if ((k.x1 <= 8 || k.x0 >= 92) && (k.y1 <= 8 || k.y0 >= 92)) ++corners;
    }
    EXPECT_EQ(leftEdge, 0);
    EXPECT_EQ(corners, 4);
    const std::vector<Quad> centre = CentreRow(n);
    ASSERT_EQ(centre.size(), 1u);  // one unscaled copy
    EXPECT_FLOAT_EQ(centre[0].x1 - centre[0].x0, 16);
}

TEST(NineSliceCache, TileCountIsCapped) {
    // A one-pixel centre repeated over a huge target is stretched instead of tiled.
    NineSliceSettings n;
    n.left = n.right = n.top = n.bottom = 8;
    n.tileModes[4] = NINESLICE_REPEAT;
    const TexturePageEntry e{0, 0, 17, 17, 0, 0, 17, 17, 17, 17, 0};
    NineSlice_BuildCache(n, NineSlice_SourceOf(e, 17, 17, 17, 17), 1e6f, 1e6f, 0, 1, 0, 0);
    EXPECT_LE(n.cache.size(), size_t(9 * 6));
    n.changed = true;
    NineSlice_BuildCache(n, NineSlice_SourceOf(e, 17, 17, 17, 17), 40, 40, 0, 1, 0, 0);
    EXPECT_EQ(n.cache.size(), size_t((8 + 24 * 24) * 6));  // 24 x 24 tiles and eight stretched slices
}

TEST(NineSliceCache, KeyedOnSizeFrameSpriteAndChanges) {
    NineSliceSettings n = Borders8();
    n.tileModes[1] = NINESLICE_REPEAT;
    EXPECT_FALSE(NineSlice_CacheMatches(n, 100, 50, 0, 3));
    NineSlice_BuildCache(n, Frame32(), 100, 50, 0, 3, 16, 16);
    EXPECT_TRUE(NineSlice_CacheMatches(n, 100, 50, 0, 3));
    EXPECT_FALSE(NineSlice_CacheMatches(n, 100, 51, 0, 3));
    EXPECT_FALSE(NineSlice_CacheMatches(n, 100, 50, 1, 3));
    EXPECT_FALSE(NineSlice_CacheMatches(n, 100, 50, 0, 4));
    EXPECT_FLOAT_EQ(n.cacheOriginX, 100.0f / 32.0f * 16.0f);
    n.MarkChanged();
    EXPECT_FALSE(NineSlice_CacheMatches(n, 100, 50, 0, 3));
}

}  // namespace
