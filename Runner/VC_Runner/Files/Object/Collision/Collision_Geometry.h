// Bounding boxes and the shape tests of one collider against a point, a rectangle, a line, an
// ellipse or another collider. Everything works on plain inputs (the collider's sprite data,
// pose and flags), so the instance code only gathers its fields and calls in.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Set from the options chunk: boxes are rounded to whole pixels with inclusive right and bottom
// edges, and the shape tests allow one pixel of slack.
extern bool g_CollisionCompatibility;

enum CollisionKind : int32_t {
    COLLISION_KIND_PRECISE = 1,
    COLLISION_KIND_ROTATED_RECT = 2,
    COLLISION_KIND_SKELETON = 3,
};

struct CollisionBox {
    float left, top, right, bottom;
};

// What the box and the tests need of the collision sprite (the mask, else the instance's sprite).
struct CollisionSpriteInfo {
    int32_t frameCount;
    int32_t bboxLeft, bboxTop, bboxRight, bboxBottom;  // sprite pixels
    float originX, originY;
    int32_t kind;  // CollisionKind, anything else a plain rectangle
    bool nineSlice;
    // Nine-slice sprites only: the scaled bounds relative to the origin for the pose's scales.
    CollisionBox nineSliceBounds;
};

struct CollisionPose {
    float x, y;
    float xscale, yscale;
    float angle;  // degrees
};

// The bounds of n points projected on the axis (ax, ay).
struct CollisionSpan {
    float lo, hi;
};
CollisionSpan Collision_Project(const float* xs, const float* ys, int n, float ax, float ay);

// Four corners: top-left, top-right, bottom-right, bottom-left of the unrotated box.
struct RotatedBox {
    float x[4], y[4];

    // Separating axes; boxes that only touch do not overlap.
    bool Overlaps(const RotatedBox& other) const;
    bool ContainsPoint(float px, float py) const;  // strictly inside
    bool OverlapsLine(float x1, float y1, float x2, float y2) const;
    bool OverlapsEllipse(float cx, float cy, float rx, float ry) const;
};

// Rounding to nearest with halves to even, as the processor's default conversion does (of the
// float itself: widened to double first it is the same value, rounded alike, out of range and not
// a number included). Inline, as that one conversion: every moved box rounds its four edges.
inline int32_t Collision_Round(float v) {
#if defined(__SSE2__)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return int32_t(std::nearbyint(double(v)));
#endif
}

// What the unrotated box takes of its sprite, as the floats it computes with: the bounding box's
// left and top edges from the origin, its width and height. A run of refreshes of one sprite
// takes them once.
struct CollisionBoxSpans {
    float left, width, top, height;
};
inline CollisionBoxSpans Collision_BoxSpans(const CollisionSpriteInfo& s) {
    return {float(s.bboxLeft) - s.originX, float(s.bboxRight - s.bboxLeft + 1), float(s.bboxTop) - s.originY,
            float(s.bboxBottom - s.bboxTop + 1)};
}

// The box of an unrotated collider whose sprite is not nine-sliced, and that of any collider (not
// of a skeleton sprite). The first is inline: every moved box asks for it.
CollisionBox Collision_ComputeAnyBox(const CollisionSpriteInfo& sprite, const CollisionPose& pose, bool compatibility);
inline CollisionBox Collision_UnrotatedBox(const CollisionBoxSpans& s, const CollisionPose& p, bool compatibility) {
    CollisionBox box;
    box.left = s.left * p.xscale + p.x;
    box.right = p.xscale * s.width + box.left;
    box.top = s.top * p.yscale + p.y;
    box.bottom = p.yscale * s.height + box.top;
    if (compatibility) {
        box.left = float(Collision_Round(box.left));
        box.right = float(Collision_Round(box.right));
        box.top = float(Collision_Round(box.top));
        box.bottom = float(Collision_Round(box.bottom));
    }
    // Ends the wrong way round (a negative scale) are swapped; as written, the minimum and maximum
    // are that swap without a branch, not a number and signed zeros included.
    const float left = std::min(box.left, box.right), right = std::max(box.right, box.left);
    const float top = std::min(box.top, box.bottom), bottom = std::max(box.bottom, box.top);
    if (compatibility) return {left, top, right - 1.0f, bottom - 1.0f};
    return {left, top, right, bottom};
}
inline CollisionBox Collision_UnrotatedBox(const CollisionSpriteInfo& s, const CollisionPose& p, bool compatibility) {
    return Collision_UnrotatedBox(Collision_BoxSpans(s), p, compatibility);
}

// The box of a collider whose collision sprite is known (not a skeleton sprite).
inline CollisionBox Collision_ComputeBox(const CollisionSpriteInfo& sprite, const CollisionPose& pose,
                                         bool compatibility) {
    if (pose.angle == 0.0f && !sprite.nineSlice) return Collision_UnrotatedBox(sprite, pose, compatibility);
    return Collision_ComputeAnyBox(sprite, pose, compatibility);
}
RotatedBox Collision_GetRotatedBox(const CollisionSpriteInfo& sprite, const CollisionPose& pose);

// One collider as the tests see it. sprite is null when there is no collision sprite; item is
// handed back to the precise tests untouched.
struct CollisionBody {
    const CollisionSpriteInfo* sprite;
    CollisionPose pose;
    CollisionBox box;  // up to date
    float imageIndex;
    bool removed;      // destroyed or destroy pending
    bool preciseBox;   // instance flag 0x200
    bool skeleton;     // collides through a posed skeleton
    void* item;
};

// The per-pixel and skeleton tests of the sprites, consulted where the rules say so. Coordinates
// arrive rounded where the rules round them.
class ICollisionMasks {
public:
    virtual ~ICollisionMasks() = default;
    virtual bool ContainsPoint(const CollisionBody& body, float px, float py) = 0;
    virtual bool OverlapsRect(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    virtual bool OverlapsLine(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    virtual bool OverlapsEllipse(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    // Mask against mask; compatibility picks the variant.
    virtual bool OverlapsBody(const CollisionBody& a, const CollisionBody& b, bool compatibility) = 0;
    // Either body collides through a skeleton.
    virtual bool SkeletonOverlapsBody(const CollisionBody& a, const CollisionBody& b) = 0;
};

// The masks used when no sprite service is installed: every precise test passes.
ICollisionMasks* Collision_NullMasks();

// How far short of a box's right and bottom edges a point still counts as outside, outside the
// compatibility rules.
constexpr float kCollisionExactSlack = -0.00001f;
// The box test that opens Collision_BodyContainsPoint: false when no body of this box holds the
// point, whatever its sprite, so that a walk passes over such a body without putting it together.
inline bool Collision_BoxMayHoldPoint(const CollisionBox& box, float px, float py) {
    const float e = g_CollisionCompatibility ? 1.0f : kCollisionExactSlack;
    return !(px >= box.right + e || px < box.left || py >= box.bottom + e || py < box.top);
}

// The slack the rectangle and instance tests give a box's right and bottom edges.
inline float Collision_BoxSlack() { return g_CollisionCompatibility ? 1.0f : 0.0f; }

// The rectangle to ask the index under, whose entries count when they touch it, for a question
// over `area` whose test gives every found box's right and bottom edges the slack e: every box
// the test can accept touches it, and none that only meets it at the slack's end. `bothWays`: the
// area is a collider's own box, whose right and bottom edges get the slack too.
CollisionBox Collision_CandidateArea(const CollisionBox& area, float e, bool bothWays);

// The shape tests. masks may be null (the bounding box and rotated box decide).
bool Collision_BodyContainsPoint(const CollisionBody& body, float px, float py, bool precise, ICollisionMasks* masks);
bool Collision_BodyOverlapsRect(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks);
bool Collision_BodyOverlapsLine(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks);
bool Collision_BodyOverlapsEllipse(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                   ICollisionMasks* masks);
// a and b must be different colliders; boxes already refreshed by the caller when asked.
bool Collision_BodiesCollide(const CollisionBody& a, const CollisionBody& b, ICollisionMasks* masks);

// A sprite whose colliders Collision_BodiesCollide answers from their boxes alone, whatever the
// pose: frames to collide with and none of the precise, rotated or skeleton kinds.
inline bool Collision_IsPlainBox(const CollisionSpriteInfo& s) {
    return s.frameCount > 0 && s.kind != COLLISION_KIND_PRECISE && s.kind != COLLISION_KIND_ROTATED_RECT &&
           s.kind != COLLISION_KIND_SKELETON;
}

// Floor for the pixel-centre rule without a library call; the same value (or one equal to it)
// for every float, infinities and NaN included.
inline float Collision_Floor(float v) {
    if (!(v > -8388608.0f && v < 8388608.0f)) return v;  // whole already, or not a number
    float t = float(int32_t(v));
    return t > v ? t - 1.0f : t;
}

// Exact mode: an overlap counts when it covers a pixel centre on the axis (loBias at most 0.5).
// One more than two pixels wide always does: its two rounded ends lie more than a pixel apart, so
// a crowd's usual overlap is answered without the floors.
inline bool Collision_CoversPixelCentre(float lo, float hi, float loBias) {
    return hi - lo > 2.0f || Collision_Floor(lo + loBias) != Collision_Floor(hi + 0.5f);
}

// Two colliders' boxes, e the slack of the mode (1 in compatibility mode).
inline bool Collision_BoxesApart(const CollisionBox& a, const CollisionBox& b, float e) {
    return b.left >= a.right + e || a.left >= b.right + e || b.top >= a.bottom + e || a.top >= b.bottom + e;
}
// In line wherever it is asked, whatever a profile says of its callers: in a crowd it is the pair
// test's second half.
[[gnu::always_inline]] inline bool Collision_BoxesCoverPixelCentres(const CollisionBox& a, const CollisionBox& b) {
    return Collision_CoversPixelCentre(std::max(a.left, b.left), std::min(a.right, b.right), 0.49999f) &&
           Collision_CoversPixelCentre(std::max(a.top, b.top), std::min(a.bottom, b.bottom), 0.49999f);
}

// The boxes of two live colliders of plain-box sprites: what Collision_BodiesCollide answers for
// them, without the bodies. Inline in every caller: a crowd's pairs and query candidates ask it
// thousands of times a frame. Where there are lanes, every test is taken at once and the answer
// made of them without a branch: which of a list query's candidates meet is as good as random,
// and the tests in turn mispredicted on most of them.
[[gnu::always_inline]] inline bool Collision_PlainBoxesCollide(const CollisionBox& a, const CollisionBox& b) {
    const bool compat = g_CollisionCompatibility;
#if defined(__SSE2__)
    static_assert(sizeof(CollisionBox) == 4 * sizeof(float), "a box is its four edges in a row");
    const __m128 boxA = _mm_loadu_ps(&a.left), boxB = _mm_loadu_ps(&b.left);
    // Not Collision_BoxesApart: no lane of (b.left, a.left, b.top, a.top) at or beyond (a.right,
    // b.right, a.bottom, b.bottom) + e (a NaN's lane is not).
    const __m128 ends = _mm_add_ps(_mm_unpackhi_ps(boxA, boxB), _mm_set1_ps(compat ? 1.0f : 0.0f));
    const bool near = _mm_movemask_ps(_mm_cmpge_ps(_mm_unpacklo_ps(boxB, boxA), ends)) == 0;
    // Collision_BoxesCoverPixelCentres on both axes: the shared part's (lo.x, lo.y, hi.x, hi.y)
    // in one register, each end floored in its own lane by one pass, and the (x, y) answers in
    // the first lanes. std::max(p, q) is _mm_max_ps(q, p) and std::min(p, q) _mm_min_ps(q, p),
    // NaNs and signed zeros included.
    const __m128 edges = _mm_shuffle_ps(_mm_max_ps(boxB, boxA), _mm_min_ps(boxB, boxA), _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 hi = _mm_movehl_ps(edges, edges);
    const __m128 wide = _mm_cmpgt_ps(_mm_sub_ps(hi, edges), _mm_set1_ps(2.0f));
    // Collision_Floor lane by lane: outside +-2^23 (or not a number) the value itself.
    const __m128 v = _mm_add_ps(edges, _mm_setr_ps(0.49999f, 0.49999f, 0.5f, 0.5f));
    const __m128 inRange = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(8388608.0f));
    __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_and_ps(inRange, v)));
    t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, v), _mm_set1_ps(1.0f)));
    const __m128 floors = _mm_or_ps(_mm_and_ps(inRange, t), _mm_andnot_ps(inRange, v));
    const __m128 split = _mm_cmpneq_ps(floors, _mm_movehl_ps(floors, floors));
    const bool covers = (_mm_movemask_ps(_mm_or_ps(wide, split)) & 3) == 3;
    return near & (compat | covers);
#else
    if (Collision_BoxesApart(a, b, compat ? 1.0f : 0.0f)) return false;
    return compat || Collision_BoxesCoverPixelCentres(a, b);
#endif
}

