#include "Collision_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

CollisionSpriteInfo Square16(int32_t kind = 0) {
    CollisionSpriteInfo s{};
    s.frameCount = 1;
    s.bboxLeft = 0;
    s.bboxTop = 0;
    s.bboxRight = 15;
    s.bboxBottom = 15;
    s.kind = kind;
    return s;
}

CollisionPose At(float x, float y, float angle = 0, float xs = 1, float ys = 1) { return {x, y, xs, ys, angle}; }

CollisionBody Body(const CollisionSpriteInfo* s, CollisionPose p, void* item = nullptr) {
    CollisionBody b{};
    b.sprite = s;
    b.pose = p;
    b.box = s ? Collision_ComputeBox(*s, p, g_CollisionCompatibility) : CollisionBox{p.x, p.y, p.x, p.y};
    b.preciseBox = s && s->kind == COLLISION_KIND_PRECISE;
    b.item = item;
    return b;
}

// A body of the given box, posed at its corner. The box is not made from the pose: a corner that is
// not a number must not reach the box arithmetic.
CollisionBody BoxBody(const CollisionSpriteInfo* s, CollisionBox box, void* item) {
    CollisionBody b = Body(s, At(0, 0), item);
    b.pose = At(box.left, box.top);
    b.box = box;
    return b;
}

class ModeGuard {
public:
    explicit ModeGuard(bool compat) : m_saved(g_CollisionCompatibility) { g_CollisionCompatibility = compat; }
    ~ModeGuard() { g_CollisionCompatibility = m_saved; }

private:
    bool m_saved;
};

// Records what the precise tests were asked and answers a set value.
struct RecordingMasks : ICollisionMasks {
    bool answer = false;
    std::vector<float> args;
    int bodyCalls = 0, skeletonCalls = 0;
    bool ContainsPoint(const CollisionBody&, float px, float py) override {
        args = {px, py};
        return answer;
    }
    bool OverlapsRect(const CollisionBody&, float a, float b, float c, float d) override {
        args = {a, b, c, d};
        return answer;
    }
    bool OverlapsLine(const CollisionBody&, float a, float b, float c, float d) override {
        args = {a, b, c, d};
        return answer;
    }
    bool OverlapsEllipse(const CollisionBody&, float a, float b, float c, float d) override {
        args = {a, b, c, d};
        return answer;
    }
    bool OverlapsBody(const CollisionBody&, const CollisionBody&, bool) override {
        ++bodyCalls;
        return answer;
    }
    bool SkeletonOverlapsBody(const CollisionBody&, const CollisionBody&) override {
        ++skeletonCalls;
        return answer;
    }
};

}  // namespace

TEST(CollisionBox, UnrotatedExactAndCompatibility) {
    CollisionSpriteInfo s = Square16();
    struct Case {
        bool compat;
        CollisionPose pose;
        CollisionBox want;
    } cases[] = {
        {false, At(10, 10), {10, 10, 26, 26}},
        {true, At(10, 10), {10, 10, 25, 25}},
        {false, At(10, 10, 0, -1, 1), {-6, 10, 10, 26}},  // mirrored: still left <= right
        {false, At(10.25f, 0, 0, 2, 0.5f), {10.25f, 0, 42.25f, 8}},
        {true, At(10.5f, 0.5f), {10, 0, 25, 15}},  // halves round to even
    };
    for (const Case& c : cases) {
        CollisionBox b = Collision_ComputeBox(s, c.pose, c.compat);
        EXPECT_FLOAT_EQ(b.left, c.want.left);
        EXPECT_FLOAT_EQ(b.top, c.want.top);
        EXPECT_FLOAT_EQ(b.right, c.want.right);
        EXPECT_FLOAT_EQ(b.bottom, c.want.bottom);
    }
}

// A position that is not a number, or infinite, spoils only its own axis of an unrotated box; a
// scale of 1 is no scale at all.
TEST(CollisionBox, UnrotatedBoxesOfPositionsPastTheNumbers) {
    CollisionSpriteInfo s = Square16();
    s.originX = 4;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float places[] = {nan, inf, -inf, 3.4e38f, -3.4e38f, -0.0f, 1e-45f, 8388607.5f};
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (float p : places) {
        CollisionBox alongX = Collision_ComputeBox(s, At(p, 10), false);
        EXPECT_TRUE(same(alongX.left, p - 4.0f)) << p;
        EXPECT_TRUE(same(alongX.right, p - 4.0f + 16.0f)) << p;
        EXPECT_EQ(alongX.top, 10.0f);
        EXPECT_EQ(alongX.bottom, 26.0f);
        CollisionBox alongY = Collision_ComputeBox(s, At(10, p), false);
        EXPECT_EQ(alongY.left, 6.0f);
        EXPECT_EQ(alongY.right, 22.0f);
        EXPECT_TRUE(same(alongY.top, p)) << p;
        EXPECT_TRUE(same(alongY.bottom, p + 16.0f)) << p;
        // Mirrored: the sides swap where they are numbers.
        CollisionBox mirrored = Collision_ComputeBox(s, At(p, 10, 0, -1, 1), false);
        if (!std::isnan(p) && !std::isinf(p)) EXPECT_LE(mirrored.left, mirrored.right) << p;
        EXPECT_EQ(mirrored.top, 10.0f);
    }
}

// Halves go to the even neighbour, on both sides of zero and up to where floats hold no fractions;
// every other value to the nearer whole number, as the library's rounding in the default mode.
TEST(CollisionBox, RoundingTakesHalvesToEven) {
    const struct {
        float v;
        int32_t rounded;
    } cases[] = {
        {0.0f, 0},          {-0.0f, 0},          {0.5f, 0},           {-0.5f, 0},          {1.5f, 2},
        {-1.5f, -2},        {2.5f, 2},           {-2.5f, -2},         {0.49999997f, 0},    {0.50000006f, 1},
        {-0.50000006f, -1}, {3.4f, 3},           {-3.6f, -4},         {8388607.5f, 8388608}, {8388606.5f, 8388606},
        {16777215.0f, 16777215}, {-16777216.0f, -16777216}, {1e9f, 1000000000}, {-2147483648.0f, INT32_MIN},
        // Beyond the range, and not a number: the conversion's one answer for what it cannot hold.
        {2147483648.0f, INT32_MIN}, {-3e9f, INT32_MIN}, {std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Collision_Round(c.v), c.rounded) << c.v;
    // Everything between, in steps that land on and beside the halves.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-70000.0f, 70000.0f);
    for (int i = 0; i < 20000; ++i) {
        float v = i % 2 ? spread(random) : std::floor(spread(random)) + 0.5f;
        EXPECT_EQ(Collision_Round(v), int32_t(std::nearbyint(double(v)))) << v;
    }
}

// The unrotated box puts its ends in order as a swap of each pair would, bit for bit: mirrored and
// flattened scales, signed zeros, infinities and ends that are not numbers, in both modes.
TEST(CollisionBox, UnrotatedEndsAreOrderedAsBySwappingThem) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    auto swapped = [](const CollisionSpriteInfo& s, const CollisionPose& p, bool compat) {
        float l = (float(s.bboxLeft) - s.originX) * p.xscale + p.x;
        float r = p.xscale * float(s.bboxRight - s.bboxLeft + 1) + l;
        float t = (float(s.bboxTop) - s.originY) * p.yscale + p.y;
        float b = p.yscale * float(s.bboxBottom - s.bboxTop + 1) + t;
        if (compat) {
            l = float(Collision_Round(l)), r = float(Collision_Round(r));
            t = float(Collision_Round(t)), b = float(Collision_Round(b));
        }
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        if (compat) r -= 1.0f, b -= 1.0f;
        return CollisionBox{l, t, r, b};
    };
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    CollisionSpriteInfo s = Square16();
    s.originX = 8;
    s.originY = 3;
    const CollisionPose poses[] = {
        At(10, 20),         At(10, 20, 0, -1, 1),     At(10, 20, 0, 1, -2.5f), At(-0.0f, -0.0f, 0, -0.0f, 0),
        At(0, 0, 0, 0, 0),  At(8, 3, 0, -1, -1),      At(nan, 4),              At(4, nan, 0, -1, -1),
        At(inf, -inf),      At(inf, 4, 0, -1, 1),     At(3, 4, 0, nan, inf),   At(3, 4, 0, -inf, 1e-30f),
        At(1e38f, 2, 0, 4), At(10.5f, 0.5f, 0, -1, 1), At(2.5f, -3.5f, 0, -0.5f, -1), At(7, 7, 0, 1e-30f, -0.0f),
    };
    // Rounding takes whole numbers within the integers' range: the other poses go exact only.
    auto roundable = [](const CollisionPose& p) {
        for (float v : {p.x, p.y, p.xscale, p.yscale})
            if (!(std::fabs(v) < 1e6f)) return false;
        return true;
    };
    for (bool compat : {false, true}) {
        for (const CollisionPose& p : poses) {
            if (compat && !roundable(p)) continue;
            const CollisionBox got = Collision_UnrotatedBox(s, p, compat), want = swapped(s, p, compat);
            const auto at = ::testing::Message() << "at " << p.x << ", " << p.y << " scale " << p.xscale << " x "
                                                 << p.yscale << (compat ? " compatible" : " exact");
            EXPECT_EQ(bits(got.left), bits(want.left)) << at;
            EXPECT_EQ(bits(got.top), bits(want.top)) << at;
            EXPECT_EQ(bits(got.right), bits(want.right)) << at;
            EXPECT_EQ(bits(got.bottom), bits(want.bottom)) << at;
        }
    }
}

TEST(CollisionBox, OriginAndNineSlice) {
    CollisionSpriteInfo s = Square16();
    s.originX = 8;
    s.originY = 4;
    CollisionBox b = Collision_ComputeBox(s, At(100, 100), false);
    EXPECT_FLOAT_EQ(b.left, 92);
    EXPECT_FLOAT_EQ(b.top, 96);
    EXPECT_FLOAT_EQ(b.right, 108);
    EXPECT_FLOAT_EQ(b.bottom, 112);

    s.nineSlice = true;
    s.nineSliceBounds = {-8.5f, -4, 30.5f, 12};
    b = Collision_ComputeBox(s, At(100, 100), true);  // no rounding even in compatibility mode
    EXPECT_FLOAT_EQ(b.left, 91.5f);
    EXPECT_FLOAT_EQ(b.right, 130.5f);
    EXPECT_FLOAT_EQ(b.bottom, 112);
}

TEST(CollisionBox, Rotated) {
    CollisionSpriteInfo s = Square16();
    CollisionBox b = Collision_ComputeBox(s, At(0, 0, 90), false);
    EXPECT_NEAR(b.left, 0, 1e-5);
    EXPECT_NEAR(b.right, 16, 1e-5);
    EXPECT_NEAR(b.top, -16, 1e-5);
    EXPECT_NEAR(b.bottom, 0, 1e-5);
    b = Collision_ComputeBox(s, At(0, 0, 90), true);
    EXPECT_FLOAT_EQ(b.left, 0);
    EXPECT_FLOAT_EQ(b.right, 15);
    EXPECT_FLOAT_EQ(b.top, -16);
    EXPECT_FLOAT_EQ(b.bottom, -1);
    // 45 degrees about the origin corner: the diagonal spans 16·√2 across.
    b = Collision_ComputeBox(s, At(0, 0, 45), false);
    EXPECT_NEAR(b.right - b.left, 22.627417f, 1e-4);
    EXPECT_NEAR(b.bottom - b.top, 22.627417f, 1e-4);
    EXPECT_NEAR(b.left, 0, 1e-4);
}

TEST(CollisionGeometry, PointToleranceExactAndCompatibility) {
    CollisionSpriteInfo s = Square16();
    {
        ModeGuard exact(false);
        CollisionBody b = Body(&s, At(10, 10));
        EXPECT_FALSE(Collision_BodyContainsPoint(b, 26, 12, false, nullptr));
        EXPECT_FALSE(Collision_BodyContainsPoint(b, 25.99999f, 12, false, nullptr));
        EXPECT_TRUE(Collision_BodyContainsPoint(b, 25.9999f, 12, false, nullptr));
        EXPECT_TRUE(Collision_BodyContainsPoint(b, 10, 10, false, nullptr));
        EXPECT_FALSE(Collision_BodyContainsPoint(b, 9.999f, 10, false, nullptr));
    }
    ModeGuard compat(true);
    CollisionBody b = Body(&s, At(10, 10));
    EXPECT_TRUE(Collision_BodyContainsPoint(b, 25.5f, 25.5f, false, nullptr));
    EXPECT_FALSE(Collision_BodyContainsPoint(b, 26, 12, false, nullptr));
}

TEST(CollisionGeometry, InstancesNeedAPixelCentreInExactMode) {
    ModeGuard exact(false);
    CollisionSpriteInfo s = Square16();
    int ia, ib;
    CollisionBody a = BoxBody(&s, {0, 0, 16, 16}, &ia);
    EXPECT_FALSE(Collision_BodiesCollide(a, BoxBody(&s, {15.6f, 0, 32, 16}, &ib), nullptr));
    EXPECT_TRUE(Collision_BodiesCollide(a, BoxBody(&s, {15.5f, 0, 32, 16}, &ib), nullptr));
    EXPECT_FALSE(Collision_BodiesCollide(a, BoxBody(&s, {16, 0, 32, 16}, &ib), nullptr));
    EXPECT_FALSE(Collision_BodiesCollide(a, a, nullptr));  // never with itself
    {
        ModeGuard compat(true);
        // Inclusive pixel boxes: 0..15 and 15..31 share column 15.
        EXPECT_TRUE(Collision_BodiesCollide(BoxBody(&s, {0, 0, 15, 15}, &ia), BoxBody(&s, {15, 0, 31, 15}, &ib),
                                            nullptr));
        EXPECT_FALSE(Collision_BodiesCollide(BoxBody(&s, {0, 0, 15, 15}, &ia), BoxBody(&s, {16, 0, 31, 15}, &ib),
                                             nullptr));
    }
}

TEST(CollisionGeometry, RectangleExactRuleAndOrder) {
    ModeGuard exact(false);
    CollisionSpriteInfo s = Square16();
    CollisionBody b = Body(&s, At(10, 10));
    EXPECT_TRUE(Collision_BodyOverlapsRect(b, 30, 30, 20, 20, false, nullptr));  // corners in any order
    EXPECT_FALSE(Collision_BodyOverlapsRect(b, 25.6f, 10, 40, 20, false, nullptr));
    EXPECT_TRUE(Collision_BodyOverlapsRect(b, 25.4f, 10, 40, 20, false, nullptr));
    EXPECT_FALSE(Collision_BodyOverlapsRect(b, 26, 10, 40, 20, false, nullptr));
}

TEST(CollisionGeometry, RemovedMissingOrFramelessNeverCollide) {
    CollisionSpriteInfo s = Square16();
    CollisionBody removed = Body(&s, At(0, 0));
    removed.removed = true;
    CollisionBody noSprite = Body(nullptr, At(0, 0));
    CollisionSpriteInfo empty = Square16();
    empty.frameCount = 0;
    CollisionBody frameless = Body(&empty, At(0, 0));
    int other;
    CollisionBody big = BoxBody(&s, {-100, -100, 100, 100}, &other);
    for (const CollisionBody* b : {&removed, &noSprite, &frameless}) {
        EXPECT_FALSE(Collision_BodyContainsPoint(*b, 0, 0, false, nullptr));
        EXPECT_FALSE(Collision_BodyOverlapsRect(*b, -5, -5, 5, 5, false, nullptr));
        EXPECT_FALSE(Collision_BodyOverlapsLine(*b, -5, -5, 5, 5, false, nullptr));
        EXPECT_FALSE(Collision_BodyOverlapsEllipse(*b, -5, -5, 5, 5, false, nullptr));
        EXPECT_FALSE(Collision_BodiesCollide(*b, big, nullptr));
    }
}

TEST(CollisionGeometry, Lines) {
    ModeGuard exact(false);
    CollisionSpriteInfo s = Square16();
    CollisionBody b = Body(&s, At(10, 10));
    EXPECT_TRUE(Collision_BodyOverlapsLine(b, 0, 0, 40, 40, false, nullptr));
    EXPECT_TRUE(Collision_BodyOverlapsLine(b, 40, 40, 0, 0, false, nullptr));
    EXPECT_TRUE(Collision_BodyOverlapsLine(b, 18, -10, 18, 50, false, nullptr));  // vertical through
    EXPECT_FALSE(Collision_BodyOverlapsLine(b, 0, 30, 30, 60, false, nullptr));   // passes below-left
    EXPECT_FALSE(Collision_BodyOverlapsLine(b, 0, 9, 40, 9, false, nullptr));     // above
    EXPECT_FALSE(Collision_BodyOverlapsLine(b, 0, 0, 20, 5, false, nullptr));     // climbs short of the top
}

TEST(CollisionGeometry, EllipseCornersAndDegenerate) {
    ModeGuard exact(false);
    CollisionSpriteInfo s = Square16();
    CollisionBody b = Body(&s, At(10, 10));
    // The circle's box reaches the box corner, the circle does not.
    EXPECT_FALSE(Collision_BodyOverlapsEllipse(b, 0, 0, 11, 11, false, nullptr));
    EXPECT_TRUE(Collision_BodyOverlapsEllipse(b, 0, 0, 12, 12, false, nullptr));  // reaches the corner
    EXPECT_TRUE(Collision_BodyOverlapsEllipse(b, 2, 2, 18, 18, false, nullptr));
    // The centre row crosses the box: no corner needed.
    EXPECT_TRUE(Collision_BodyOverlapsEllipse(b, 20, 0, 40, 20, false, nullptr));
    // A flat ellipse is a rectangle test: it covers no pixel centre in exact mode.
    EXPECT_FALSE(Collision_BodyOverlapsEllipse(b, 0, 15, 40, 15.2f, false, nullptr));
    ModeGuard compat(true);
    EXPECT_TRUE(Collision_BodyOverlapsEllipse(Body(&s, At(10, 10)), 0, 15, 40, 15.2f, false, nullptr));
}

TEST(CollisionGeometry, RotatedBoxesTouchingDoNotOverlap) {
    // Diamonds sharing the edge from (1, 0) to (0, 1).
    RotatedBox a{{0, 1, 0, -1}, {-1, 0, 1, 0}};
    RotatedBox touching{{1, 2, 1, 0}, {0, 1, 2, 1}};
    RotatedBox over{{0.5f, 1.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 1.5f, 0.5f}};
    RotatedBox apart{{1.1f, 2.1f, 1.1f, 0.1f}, {0.1f, 1.1f, 2.1f, 1.1f}};
    EXPECT_FALSE(a.Overlaps(touching));
    EXPECT_FALSE(touching.Overlaps(a));
    EXPECT_TRUE(a.Overlaps(over));
    EXPECT_FALSE(a.Overlaps(apart));
    EXPECT_TRUE(a.ContainsPoint(0, 0));
    EXPECT_FALSE(a.ContainsPoint(0.5f, 0.5f));  // on the edge: not strictly inside
    EXPECT_TRUE(a.OverlapsLine(-5, 0, 5, 0));
    EXPECT_FALSE(a.OverlapsLine(1, 0, 0, 1));   // along the edge
    EXPECT_FALSE(a.OverlapsLine(2, 0, 0, 2));   // parallel, outside
    EXPECT_TRUE(a.OverlapsLine(0, 0, 0, 0));    // a point inside
    EXPECT_TRUE(a.OverlapsEllipse(0, 0, 0.5f, 0.25f));
    EXPECT_FALSE(a.OverlapsEllipse(3, 0, 1, 0.5f));
}

TEST(CollisionGeometry, RotatedRectangleSpriteUsesItsTurnedShape) {
    ModeGuard exact(false);
    CollisionSpriteInfo s = Square16(COLLISION_KIND_ROTATED_RECT);
    s.originX = 8;
    s.originY = 8;
    CollisionBody b = Body(&s, At(100, 100, 45));
    // Near a corner of the axis-aligned box, outside the diamond.
    EXPECT_TRUE(b.box.left < 90 && b.box.top < 90);
    EXPECT_FALSE(Collision_BodyContainsPoint(b, b.box.left + 1, b.box.top + 1, false, nullptr));
    EXPECT_TRUE(Collision_BodyContainsPoint(b, 100, 100, false, nullptr));
    EXPECT_FALSE(Collision_BodyOverlapsRect(b, b.box.left, b.box.top, b.box.left + 2, b.box.top + 2, false, nullptr));
    EXPECT_TRUE(Collision_BodyOverlapsRect(b, 95, 95, 105, 105, false, nullptr));
}

TEST(CollisionGeometry, PreciseTestsGetRoundedArguments) {
    CollisionSpriteInfo s = Square16(COLLISION_KIND_PRECISE);
    RecordingMasks masks;
    {
        ModeGuard exact(false);
        CollisionBody b = Body(&s, At(10, 10));
        EXPECT_FALSE(Collision_BodyContainsPoint(b, 12.5f, 13.6f, true, &masks));
        EXPECT_EQ(masks.args, (std::vector<float>{12, 14}));
        EXPECT_TRUE(Collision_BodyContainsPoint(b, 12.5f, 13.6f, false, &masks));  // not asked: the box decides
        Collision_BodyOverlapsRect(b, 11.4f, 11.6f, 20.5f, 21.5f, true, &masks);
        EXPECT_EQ(masks.args, (std::vector<float>{11.4f, 11.6f, 20.5f, 21.5f}));  // exact: unrounded
        int other;
        CollisionBody c = BoxBody(&s, {12, 12, 20, 20}, &other);
        EXPECT_FALSE(Collision_BodiesCollide(b, c, &masks));
        EXPECT_EQ(masks.bodyCalls, 1);
        c.skeleton = true;
        masks.answer = true;
        EXPECT_TRUE(Collision_BodiesCollide(b, c, &masks));
        EXPECT_EQ(masks.skeletonCalls, 1);
    }
    ModeGuard compat(true);
    CollisionBody b = Body(&s, At(10, 10));
    Collision_BodyOverlapsRect(b, 11.4f, 11.6f, 20.5f, 21.5f, true, &masks);
    EXPECT_EQ(masks.args, (std::vector<float>{11, 12, 20, 22}));
}

namespace {

bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST(CollisionGeometry, TheBoxFloorIsTheLibraryFloorForEveryKindOfFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> edges = {0.0f,         -0.0f,      0.5f,       -0.5f,       0.99999994f, -0.99999994f,
                                      1.0f,         -1.0f,      15.49999f,  -15.50001f,  8388607.5f,  -8388607.5f,
                                      8388608.0f,   -8388608.0f, 8388609.0f, -8388609.0f, 2147483648.0f, -2147483904.0f,
                                      1e30f,        -1e30f,     inf,        -inf,        std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()};
    for (float v : edges) EXPECT_TRUE(SameFloat(Collision_Floor(v), std::floor(v))) << v;
    std::mt19937 random(91);
    for (int n = 0; n < 200000; ++n) {
        uint32_t bits = random();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        ASSERT_TRUE(SameFloat(Collision_Floor(v), std::floor(v))) << std::hexfloat << v;
    }
}

// Whether an overlap covers a pixel centre is what the two floors of its ends say, for overlaps
// either side of two pixels wide, at every magnitude, and for ends that are not numbers.
TEST(CollisionGeometry, APixelCentreIsCoveredWhereTheFloorsOfTheEndsDiffer) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto floors = [](float lo, float hi, float bias) { return std::floor(lo + bias) != std::floor(hi + 0.5f); };
    const std::vector<float> starts = {0, 0.25f, 0.5f, 0.50001f, -0.5f, -1.75f, 15.49999f, 1000.3f, 4194303.5f,
                                       8388606.0f, 8388607.5f, 16777215.0f, 16777216.0f, 3e9f, -3e9f, 1e30f, -1e30f};
    const std::vector<float> widths = {0, 0.5f, 1, 1.49999f, 1.5f, 1.99999f, 2, 2.00001f, 2.5f, 3, 16, inf, nan};
    for (float bias : {0.49999f, 0.5f})
        for (float lo : starts)
            for (float width : widths)
                for (float hi : {lo + width, std::nextafter(lo + width, -inf), std::nextafter(lo + width, inf)})
                    EXPECT_EQ(Collision_CoversPixelCentre(lo, hi, bias), floors(lo, hi, bias))
                        << std::hexfloat << lo << " " << hi << " " << bias;
    for (float lo : {-inf, inf, nan})
        for (float hi : {-inf, 0.0f, inf, nan}) EXPECT_EQ(Collision_CoversPixelCentre(lo, hi, 0.5f), floors(lo, hi, 0.5f));
    std::mt19937 random(17);
    for (int n = 0; n < 200000; ++n) {
        uint32_t bits = random();
        float lo, hi;
        std::memcpy(&lo, &bits, sizeof lo);
        // Half the overlaps up to four pixels wide from a start of any size, the rest anywhere.
        if (n % 2) {
            lo = float(int32_t(random())) / float(1u << (random() % 31));
            hi = lo + float(random() % 256) / 64.0f;
        } else {
            bits = random();
            std::memcpy(&hi, &bits, sizeof hi);
        }
        const float bias = n % 3 ? 0.49999f : 0.5f;
        ASSERT_EQ(Collision_CoversPixelCentre(lo, hi, bias), floors(lo, hi, bias)) << std::hexfloat << lo << " " << hi;
    }
}

// The collision phase answers plain-box pairs from their boxes alone: for plain sprites the body
// rule does not look at the pose, so any pose and boxes that are not numbers give the same answer.
TEST(CollisionGeometry, PlainBoxesAnswerAsTheirBodiesInBothModes) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {0, 0.5f, 0.50001f, 0.49999f, 1, 15, 15.49999f, 15.5f, 15.50001f, 16, 16.5f,
                                       -0.5f, -0.49999f, -16, -15.5f, 31, 32, 1e9f, -1e9f, inf, -inf, nan,
                                       -0.0f, 8388607.5f, -8388607.5f, 8388608.0f, -8388608.0f};
    CollisionSpriteInfo plain = Square16(), other = Square16(7);
    std::mt19937 random(5);
    auto pick = [&] { return values[random() % values.size()]; };
    int met = 0;
    for (bool compat : {false, true}) {
        ModeGuard mode(compat);
        for (int n = 0; n < 20000; ++n) {
            CollisionBox a{pick(), pick(), pick(), pick()}, b{pick(), pick(), pick(), pick()};
            if (n % 3 == 0) b = {a.left + pick(), a.top, a.right + pick(), a.bottom};  // near neighbours
            int ia, ib;
            CollisionBody ba = BoxBody(&plain, a, &ia), bb = BoxBody(n % 2 ? &plain : &other, b, &ib);
            ba.pose.angle = float(random() % 360);
            bb.pose.xscale = -2.5f;
            bool body = Collision_BodiesCollide(ba, bb, nullptr);
            ASSERT_EQ(Collision_PlainBoxesCollide(a, b), body)
                << compat << " (" << a.left << " " << a.top << " " << a.right << " " << a.bottom << ") (" << b.left
                << " " << b.top << " " << b.right << " " << b.bottom << ")";
            met += body;
        }
    }
    EXPECT_GT(met, 1000);  // the table meets often enough to mean something
    for (int32_t kind : {COLLISION_KIND_PRECISE, COLLISION_KIND_ROTATED_RECT, COLLISION_KIND_SKELETON})
        EXPECT_FALSE(Collision_IsPlainBox(Square16(kind))) << kind;
    CollisionSpriteInfo frameless = Square16();
    frameless.frameCount = 0;
    EXPECT_FALSE(Collision_IsPlainBox(frameless));
    EXPECT_TRUE(Collision_IsPlainBox(other));
}

namespace {

// The index is asked under an area grown by the slack so that every box the tests can accept
// touches it and none that only reaches it at the slack's end does, however the sums round: far
// out, below zero and between pixels.
TEST(CollisionCandidateArea, HoldsExactlyTheBoxesTheSlackReaches) {
    const float edges[] = {0.0f,       115.066f, 116.0f,       -0.3f,        -1.0f,   -1000.25f, 1.0e-7f,
                           1.0f,       1.5f,     0.99999994f,  1.00000012f,  2.0f,    8388607.5f,
                           16777216.0f, 1.0e9f,  3.0e38f,      -3.0e38f};
    const float e = 1.0f;
    for (float edge : edges) {
        SCOPED_TRACE(edge);
        const CollisionBox area{edge, edge, edge + 4, edge + 4};
        const CollisionBox shape = Collision_CandidateArea(area, e, false);
        const CollisionBox body = Collision_CandidateArea(area, e, true);
        // A box's right edge r is met when r + e > the area's left: the least such r is the
        // searched left edge, on both axes.
        for (float left : {shape.left, body.left, shape.top, body.top}) {
            EXPECT_TRUE(left + e > edge);
            EXPECT_FALSE(std::nextafter(left, -INFINITY) + e > edge);
        }
        // A shape's far edges take no slack; a collider's do: a box whose left edge l meets
        // the area's right edge r when l < r + e.
        EXPECT_EQ(shape.right, area.right);
        EXPECT_EQ(shape.bottom, area.bottom);
        EXPECT_TRUE(body.right < area.right + e);
        EXPECT_FALSE(std::nextafter(body.right, INFINITY) < area.right + e);
    }
    const CollisionBox nan{NAN, NAN, NAN, NAN};
    EXPECT_TRUE(std::isnan(Collision_CandidateArea(nan, e, true).left));
    // Without slack the area is asked as it is.
    const CollisionBox area{1.5f, 2.5f, 3.5f, 4.5f};
    const CollisionBox same = Collision_CandidateArea(area, 0.0f, true);
    EXPECT_EQ(std::memcmp(&same, &area, sizeof area), 0);
}

}  // namespace
