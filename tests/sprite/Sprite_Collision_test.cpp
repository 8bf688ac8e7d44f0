// The precise tests against a brute-force reference: every sample of a wide window is mapped
// into both sprites and checked on its own, with no early outs and no fast paths.
#include <gtest/gtest.h>

#include <cmath>

#include "SpriteChunk.h"
#include "Sprite_Main.h"

namespace {

// Serves both sides of the comparison: the reference mapping treats smaller angles as no turn, and
// the sprite's own tests receive the same threshold as an argument.
constexpr float kEpsilon = 0.00001f;

// The sprite holds a bare pointer into mask, so mask must not be resized or freed while the sprite
// is in use. The constructor reads rows[0] unchecked, so at least one row is needed.
struct DrawnSprite {
    CSprite sprite;
    std::vector<uint8_t> mask;
    DrawnSprite(const std::vector<std::string>& rows, int ox, int oy) {
        CSprite& s = sprite;
        s.m_width = int32_t(rows[0].size()), s.m_height = int32_t(rows.size()), s.m_frameCount = 1;
        s.m_originX = ox, s.m_originY = oy;
        // The box is inclusive: a sprite 8 wide and 6 high gets right 7 and bottom 5.
        s.m_bbox = {0, 0, float(s.m_width - 1), float(s.m_height - 1)};
        mask = datafile::sprite_mask(rows, s.m_width);
        s.m_chunkMasks = mask.data();
        s.m_chunkMaskCount = 1;
    }
};

// The ring has a hole, so overlapping boxes need not mean a hit. The hook is lopsided, so an error
// in mirroring or turning can change the answer.
const std::vector<std::string> kRing = {"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."};
const std::vector<std::string> kHook = {"##...", "#....", "#..#.", "####.", "...#.", "...##", "....#"};

// The instance's box: the scaled box's corners turned about the position.
SpriteRect PoseBox(const CSprite& s, float x, float y, float sx, float sy, float angle) {
    const SpriteRect r = s.ComputeScaledBBox(sx, sy, false);
    if (angle == 0) return {x + r.left, y + r.top, x + r.right, y + r.bottom};
    const double a = -angle * 3.14159265358979 / 180, c = std::cos(a), sn = std::sin(a);
    const float cx[4] = {r.left, r.right, r.right, r.left}, cy[4] = {r.top, r.top, r.bottom, r.bottom};
    // Starts inside out, so the first corner replaces all four sides.
    SpriteRect out{1e9f, 1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 4; ++k) {
        const float px = float(x + cx[k] * c + cy[k] * sn), py = float(y - cx[k] * sn + cy[k] * c);
        out = {std::min(out.left, px), std::min(out.top, py), std::max(out.right, px), std::max(out.bottom, py)};
    }
    return out;
}

SpritePose Pose(const CSprite& s, float x, float y, float sx, float sy, float angle) {
    return {0, PoseBox(s, x, y, sx, sy, angle), x, y, sx, sy, angle};
}

// The mapping as written down: angle in single precision, divisions by the scales.
void Local(const CSprite& s, const SpritePose& p, float px, float py, float* u, float* v) {
    const float a = -p.angle * 3.1415927f / 180.0f;
    // Works back from a screen position to a mask position. With x 10, origin 4 and scale 1, the
    // sample 8.5 gives dx -1.5 and u 2.5, hence column 2. With scale -2, dx 3 also gives 2.5. The
    // scales are divisors, so callers turn away a scale of 0 first.
    const float dx = px - p.x, dy = py - p.y;
    // Below the threshold the cosine and sine are exactly 1 and 0, so an unturned sprite picks up
    // no rounding from the trigonometry.
    const float c = std::fabs(p.angle) > kEpsilon ? std::cos(a) : 1, sn = std::fabs(p.angle) > kEpsilon ? std::sin(a) : 0;
    *u = (dy * sn + dx * c) * (1.0f / p.xscale) + float(s.m_originX);
    *v = (dy * c - dx * sn) * (1.0f / p.yscale) + float(s.m_originY);
}

bool Bit(const CSprite& s, int x, int y) {
    // Positions outside the mask read as clear. The unturned paths of ReferenceCompat rely on
    // this, as they do no range check of their own.
    if (x < 0 || y < 0 || x >= s.m_width || y >= s.m_height) return false;
    // One bit per pixel, with the leftmost pixel in the high bit: x = 10 reads byte 1 of the row
    // with mask 0x20.
    return s.m_chunkMasks[y * s.MaskRowBytes() + x / 8] & (0x80 >> (x % 8));
}

// Samples pixel centres, at i + 0.5 and j + 0.5, and reports a hit once one centre falls on a
// solid pixel of both sprites.
bool ReferenceDefault(const CSprite& a, const SpritePose& pa, const CSprite& b, const SpritePose& pb) {
    if (pa.xscale == 0 || pa.yscale == 0 || pb.xscale == 0 || pb.yscale == 0) return false;
    const float l = std::max(pa.bbox.left, pb.bbox.left), r = std::min(pa.bbox.right, pb.bbox.right);
    const float t = std::max(pa.bbox.top, pb.bbox.top), bt = std::min(pa.bbox.bottom, pb.bbox.bottom);
    // The window must contain the whole overlap of the boxes. The random poses stand near 40 with
    // scales of at most 2, well inside it.
    for (int j = -200; j < 300; ++j)
        for (int i = -200; i < 300; ++i) {
            // The overlap is widened to whole pixels and its far end left out: 3.2 to 5.5 gives
            // columns 3, 4 and 5, while boxes that touch at 4 give none.
            if (i < std::floor(l) || i >= std::ceil(r) || j < std::floor(t) || j >= std::ceil(bt)) continue;
            bool both = true;
            for (const auto& [s, p] : {std::pair{&a, &pa}, std::pair{&b, &pb}}) {
                float u, v;
                Local(*s, *p, i + 0.5f, j + 0.5f, &u, &v);
                // The range is checked before the conversion to int, which truncates toward zero:
                // -0.5 would otherwise become column 0 and could hit.
                const bool inRange = u >= 0 && v >= 0 && u < s->m_width && v < s->m_height;
                both = both && inRange && Bit(*s, int(u), int(v));
            }
            if (both) return true;
        }
    return false;
}

// Differs from ReferenceDefault in three ways: it samples whole positions instead of centres,
// includes the far edge of the overlap, and moves mirrored sprites by one pixel.
bool ReferenceCompat(const CSprite& a, const SpritePose& pa, const CSprite& b, const SpritePose& pb) {
    if (pa.xscale == 0 || pa.yscale == 0 || pb.xscale == 0 || pb.yscale == 0) return false;
    // Truncation is toward zero, so a left edge of -0.5 starts at column 0. An overlap whose right
    // end is below its left leaves the loops empty.
    const int l = int(std::max(pa.bbox.left, pb.bbox.left)), r = int(std::min(pa.bbox.right, pb.bbox.right));
    const int t = int(std::max(pa.bbox.top, pb.bbox.top)), bt = int(std::min(pa.bbox.bottom, pb.bbox.bottom));
    const bool rotated = pa.angle != 0 || pb.angle != 0;
    // Exact comparisons: both sprites must be unturned and unscaled, since the integer path below
    // has no place for an angle or a scale.
    const bool unit = !rotated && pa.xscale == 1 && pa.yscale == 1 && pb.xscale == 1 && pb.yscale == 1;
    for (int i = l; i <= r; ++i)
        for (int j = t; j <= bt; ++j) {
            bool both = true;
            for (const auto& [s, p] : {std::pair{&a, &pa}, std::pair{&b, &pb}}) {
                int col, row;
                if (unit) {
                    // The position is rounded to a whole pixel before the subtraction, so 40.25
                    // counts as 40 and 40.75 as 41. Halves go to the even neighbour in the default
                    // rounding mode.
                    col = i - int(std::nearbyint(p->x)) + s->m_originX;
                    row = j - int(std::nearbyint(p->y)) + s->m_originY;
                } else {
                    // The shift is made on a copy, as the pose is shared by all samples. With x 0,
                    // origin 0 and scale -1 the copy stands at -1, so sample -1 reads column 0 and
                    // sample -4 reads column 3.
                    SpritePose shifted = *p;
                    if (p->xscale < 0) shifted.x -= 1;
                    if (p->yscale < 0) shifted.y -= 1;
                    float u, v;
                    Local(*s, shifted, float(i), float(j), &u, &v);
                    // If either sprite is turned, both get this strict check. Otherwise u = -0.25
                    // passes on and truncates to column 0, so an unturned scaled sprite can be hit
                    // slightly before its first column.
                    if (rotated && (u < 0 || v < 0 || u >= s->m_width || v >= s->m_height)) {
                        both = false;
                        // Moves on to the other sprite, not to the next sample. both stays false,
                        // so the sample cannot hit.
                        continue;
                    }
                    col = int(u), row = int(v);
                }
                both = both && Bit(*s, col, row);
            }
            if (both) return true;
        }
    return false;
}

TEST(PreciseCollision, MatchesTheReferenceOverManyPoses) {
    DrawnSprite ring(kRing, 4, 3), hook(kHook, 1, 2);
    const float scales[] = {1, 2, -1, 0.5f, 1.5f, -2};
    // 0 is listed twice so that unturned sprites come up more often: 2 in 5 for each sprite, 4 in
    // 25 for both together.
    const float angles[] = {0, 0, 30, 90, 200};
    uint32_t seed = 12345;
    // The fixed seed makes every run test the same poses. The low bits of such a generator repeat
    // after short cycles, so the shift drops them before callers take a remainder.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int hits[2] = {0, 0}, cases = 0;
    for (int n = 0; n < 600; ++n) {
        // Fractions off the pixel grid, on either side of a half, so that rounding, truncation and
        // centre sampling can disagree.
        const float ax = 40.25f, ay = 40.75f;
        const float bx = ax - 10 + float(next() % 200) / 10.0f, by = ay - 10 + float(next() % 200) / 10.0f;
        // Each declarator is finished before the next begins, which fixes the order of the draws.
        // As arguments of one call they could be evaluated in any order, and the poses would
        // differ between compilers.
        const float asx = scales[next() % 6], asy = scales[next() % 6], bsx = scales[next() % 6], bsy = scales[next() % 6];
        const float aa = angles[next() % 5], ba = angles[next() % 5];
        const SpritePose pa = Pose(ring.sprite, ax, ay, asx, asy, aa), pb = Pose(hook.sprite, bx, by, bsx, bsy, ba);
        SCOPED_TRACE(::testing::Message() << "pose " << n);
        const bool want = ReferenceDefault(ring.sprite, pa, hook.sprite, pb);
        EXPECT_EQ(ring.sprite.PreciseCollision(pa, &hook.sprite, pb, kEpsilon), want);
        const bool wantCompat = ReferenceCompat(ring.sprite, pa, hook.sprite, pb);
        EXPECT_EQ(ring.sprite.PreciseCollisionCompat(pa, &hook.sprite, pb, kEpsilon), wantCompat);
        hits[0] += want, hits[1] += wantCompat, ++cases;
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(hits[0], cases / 10);
    // Over 600 poses the default answer must be true more than 60 and fewer than 540 times, so a
    // function with a constant answer could not pass.
    EXPECT_LT(hits[0], cases * 9 / 10);
    EXPECT_GT(hits[1], cases / 10);
}

TEST(PreciseCollision, EdgeCases) {
    DrawnSprite solid({"####", "####"}, 0, 0);
    const CSprite& s = solid.sprite;
    // Boxes that only touch: the default test samples no column, the compatibility test one.
    const SpritePose a = {0, {0, 0, 4, 2}, 0, 0, 1, 1, 0};
    const SpritePose b = {0, {4, 0, 8, 2}, 4, 0, 1, 1, 0};
    EXPECT_FALSE(s.PreciseCollision(a, &s, b, kEpsilon));
    // Here the far edges are inclusive, so the boxes share column 3: the last column of the first
    // sprite and column 0 of the second.
    EXPECT_TRUE(s.PreciseCollisionCompat({0, {0, 0, 3, 1}, 0, 0, 1, 1, 0}, &s, {0, {3, 0, 7, 1}, 3, 0, 1, 1, 0},
                                         kEpsilon));
    // A scale of 0 never collides; nor does a missing sprite.
    SpritePose flat = a;
    // All else is kept from a, so the poses would overlap fully and only the scale can make the
    // answer false.
    flat.yscale = 0;
    EXPECT_FALSE(s.PreciseCollision(flat, &s, a, kEpsilon));
    EXPECT_FALSE(s.PreciseCollisionCompat(flat, &s, a, kEpsilon));
    EXPECT_FALSE(s.PreciseCollision(a, nullptr, a, kEpsilon));
    // Mirrored in compatibility mode the instance stands one pixel further left: covering
    // columns -4..-1, so column 0 is free, and column -1 is hit.
    const SpritePose mirrored = {0, {-4, 0, -1, 1}, 0, 0, -1, 1, 0};
    DrawnSprite dot({"#"}, 0, 0);
    EXPECT_FALSE(s.PreciseCollisionCompat(mirrored, &dot.sprite, {0, {0, 0, 0, 0}, 0, 0, 1, 1, 0}, kEpsilon));
    // The boxes share just column -1, row 0. The mirrored sprite is moved to x = -1, so that
    // sample reads its solid column 0.
    EXPECT_TRUE(s.PreciseCollisionCompat(mirrored, &dot.sprite, {0, {-1, 0, -1, 0}, -1, 0, 1, 1, 0}, kEpsilon));
}

TEST(PreciseCollision, ShapeTests) {
    DrawnSprite ring(kRing, 4, 3);
    const CSprite& s = ring.sprite;
    const SpritePose p = Pose(s, 10, 10, 1, 1, 0);  // covers columns 6..13, rows 7..12
    // The origin pixel (4, 3) is inside the ring's hole; (2, 0) is solid.
    EXPECT_FALSE(s.CollisionPoint(p, 10, 10));
    EXPECT_TRUE(s.CollisionPoint(p, 8, 7));
    EXPECT_FALSE(s.CollisionRectangle(p, {8, 9, 11, 10}));  // inside the hole
    // In the ring's own columns this is 2 to 7 of rows 2 and 3, where only column 7 is solid, so
    // the rectangle's right edge must itself be sampled.
    EXPECT_TRUE(s.CollisionRectangle(p, {8, 9, 13, 10}));   // reaches the right wall
    // A horizontal line is a one-row rectangle.
    EXPECT_FALSE(s.CollisionLine(p, 8, 9, 11, 9));
    EXPECT_TRUE(s.CollisionLine(p, 0, 9, 20, 9));
    // A steep line: it reaches row 7 at x of about 10.2, which is column 4 of the ring's solid top
    // row.
    EXPECT_TRUE(s.CollisionLine(p, 10, 0, 11, 30));
    EXPECT_FALSE(s.CollisionEllipse(p, {8, 8, 11, 11}));
    EXPECT_TRUE(s.CollisionEllipse(p, {2, 2, 20, 20}));
    // A frame without a mask answers true at once in the shape tests.
    CSprite bare;
    bare.m_frameCount = 1;
    // The rectangle lies far outside the pose's box, so on this path the answer comes without any
    // box test.
    EXPECT_TRUE(bare.CollisionRectangle(p, {100, 100, 101, 101}));
    // No frames: never.
    CSprite empty;
    EXPECT_FALSE(empty.CollisionPoint(p, 10, 10));
}

// ---- Tile cells with mirror and flip --------------------------------------------------------

const std::vector<std::string> kTile = {"#.......", "##......", "###.....", "#.#.....",
                                        "#..#....", "#...#...", "#....#..", "########"};

struct TileCase {
    const char* label;
    bool mirror, flip;
};

// Corners run from top left clockwise, as in the cell quads below, so equal indices belong
// together. Mirroring swaps the x values to 8, 0, 0, 8 and leaves the cell alone.
SpriteQuad ImageQuad(bool mirror, bool flip) {
    float l = 0, r = 8, t = 0, b = 8;
    if (mirror) std::swap(l, r);
    if (flip) std::swap(t, b);
    return {{l, r, r, l}, {t, t, b, b}};
}

bool TileBit(const std::vector<uint8_t>& mask, int col, int row, bool mirror, bool flip) {
    if (mirror) col = 7 - col;
    if (flip) row = 7 - row;
    // The tile is 8 wide, so a row is exactly one byte and the row number is the index.
    return mask[size_t(row)] & (0x80 >> col);
}

TEST(TileCollision, RectanglesAndInstancesAgainstMirroredCells) {
    const std::vector<uint8_t> bits = datafile::sprite_mask(kTile, 8);
    // Points into bits, which must outlive it.
    const SpriteTileMask mask{bits.data(), 8, 8};
    const SpriteQuad cell{{16, 24, 24, 16}, {32, 32, 40, 40}};
    DrawnSprite dot({"##", "##"}, 0, 0);
    const TileCase cases[] = {{"plain", false, false}, {"mirrored", true, false}, {"flipped", false, true},
                              {"both", true, true}};
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.label);
        const SpriteQuad image = ImageQuad(c.mirror, c.flip);
        // The start positions run from wholly outside the cell on one side to wholly outside on
        // the other, so each edge is crossed one pixel at a time.
        for (int y = 30; y < 42; ++y)
            for (int x = 14; x < 26; ++x) {
                // A 2 x 2 rectangle and a 2 x 2 solid instance at (x, y) cover the same centres.
                bool want = false;
                // At (15, 32) only column 16 lies in the cell. Plain, it reads tile column 0,
                // which is solid; mirrored, it reads column 7, which is clear in rows 0 and 1.
                for (int j = y; j < y + 2; ++j)
                    for (int i = x; i < x + 2; ++i)
                        if (i >= 16 && i < 24 && j >= 32 && j < 40) want |= TileBit(bits, i - 16, j - 32, c.mirror, c.flip);
                const SpriteRect r{float(x), float(y), float(x + 2), float(y + 2)};
                EXPECT_EQ(CSprite::TileCollisionRectangle(mask, cell, image, r), want) << x << "," << y;
                const SpritePose pose = {0, r, float(x), float(y), 1, 1, 0};
                EXPECT_EQ(dot.sprite.CollisionTile(pose, cell, image, mask, kEpsilon), want) << x << "," << y;
            }
        // Without a tileset mask any sample of the overlap hits.
        EXPECT_TRUE(CSprite::TileCollisionRectangle({nullptr, 8, 8}, cell, image, {20, 35, 21, 36}));
    }
}

TEST(TileCollision, LinesAndEllipses) {
    const std::vector<uint8_t> bits = datafile::sprite_mask(kTile, 8);
    const SpriteTileMask mask{bits.data(), 8, 8};
    const SpriteQuad cell{{16, 24, 24, 16}, {32, 32, 40, 40}};
    const SpriteQuad plain = ImageQuad(false, false), mirrored = ImageQuad(true, false);
    // Row 39 is solid across; column 16 (tile column 0) is solid down.
    EXPECT_TRUE(CSprite::TileCollisionLine(mask, cell, plain, 16, 39, 23, 39));
    // Lines sample whole positions: x = 24 reads the image's right edge, which a mirrored cell
    // maps to the tile's solid column 0 and a plain cell leaves outside the image.
    EXPECT_FALSE(CSprite::TileCollisionLine(mask, cell, plain, 18, 32, 24, 32));
    // Samples 18 to 23 read tile columns 6 down to 1, all clear in row 0. Only the end point hits,
    // so it must be sampled too.
    EXPECT_TRUE(CSprite::TileCollisionLine(mask, cell, mirrored, 18, 32, 24, 32));
    EXPECT_TRUE(CSprite::TileCollisionLine(mask, cell, plain, 16, 33, 16, 38));
    EXPECT_TRUE(CSprite::TileCollisionEllipse(mask, cell, plain, {14, 36, 18, 40}));
    // Columns 3 to 6 of rows 0 to 3, the clear area right of the slanted edge.
    EXPECT_FALSE(CSprite::TileCollisionEllipse(mask, cell, plain, {19, 32, 23, 35}));
    // The cell forms take no mask, so the cell's rectangle alone decides.
    EXPECT_TRUE(CSprite::CellRectCollisionEllipse(cell, {10, 30, 17, 36}));
    EXPECT_FALSE(CSprite::CellRectCollisionEllipse(cell, {0, 0, 10, 10}));
    EXPECT_TRUE(CSprite::CellRectCollisionLine(cell, 10, 35, 30, 36));
    EXPECT_FALSE(CSprite::CellRectCollisionLine(cell, 10, 10, 30, 12));
    // A line of no length counts as a point, here inside the cell.
    EXPECT_TRUE(CSprite::CellRectCollisionLine(cell, 20, 36, 20, 36));
}

}  // namespace
