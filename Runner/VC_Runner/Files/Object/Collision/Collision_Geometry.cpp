/*
 * Works out colliders' boxes from sprite and pose, and decides whether a body meets a point,
 * rectangle, line, ellipse or another body. The tests run from cheap to costly: the upright box
 * refuses first, a skeleton's masks then take over, a rotated rectangle goes through separating
 * axes, and precise masks have the last word. Without masks the box answers stand. The
 * compatibility switch changes both how boxes are rounded and how much slack the tests add, so
 * boxes and tests must agree on it. Collision_CandidateArea widens a search area to match that
 * slack.
 */
#include "Collision_Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Read afresh by the body tests, while Collision_ComputeAnyBox takes the setting as an argument.
// Boxes made under one setting do not fit tests run under the other.
bool g_CollisionCompatibility = false;

namespace {

constexpr float kGeomPi = 3.1415927f;
constexpr float kExactSlack = kCollisionExactSlack;

// The unit normal of the edge from corner i to corner i + 1; false for a zero-length edge, which
// separates nothing.
bool EdgeNormal(const float* xs, const float* ys, int i, float* ax, float* ay) {
    // Does not wrap from the last corner to the first, so i + 1 must still be a valid index.
    float dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i];
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return false;
    *ax = -dy / len;
    *ay = dx / len;
    return true;
}

// Touching spans are apart.
bool SpansApart(CollisionSpan a, CollisionSpan b) { return a.hi <= b.lo || b.hi <= a.lo; }

// True when some axis of the box (its first two edges' normals) separates the other corners.
bool BoxAxesSeparate(const RotatedBox& box, const float* xs, const float* ys, int n) {
    // Two edges are enough, since the opposite ones are parallel. A full test needs the other
    // shape's own axes as well.
    for (int i = 0; i < 2; ++i) {
        float ax, ay;
        if (!EdgeNormal(box.x, box.y, i, &ax, &ay)) continue;
        if (SpansApart(Collision_Project(box.x, box.y, 4, ax, ay), Collision_Project(xs, ys, n, ax, ay))) return true;
    }
    return false;
}

// The box of the sprite relative to its origin at the pose's scales, before rotation.
CollisionBox LocalBox(const CollisionSpriteInfo& s, const CollisionPose& p) {
    // Taken as they are; the pose's scales are not applied here.
    if (s.nineSlice) return s.nineSliceBounds;
    // The sprite's right and bottom are the last pixels covered, hence the + 1: pixels 0 to 15
    // with origin 8 and scale 2 give -16 to 16. A negative scale leaves left greater than right,
    // so callers must not rely on the order.
    return {(float(std::min(s.bboxLeft, s.bboxRight)) - s.originX) * p.xscale,
            (float(std::min(s.bboxTop, s.bboxBottom)) - s.originY) * p.yscale,
            (float(std::max(s.bboxLeft, s.bboxRight)) - s.originX + 1.0f) * p.xscale,
            (float(std::max(s.bboxTop, s.bboxBottom)) - s.originY + 1.0f) * p.yscale};
}

float RoundF(float v) { return float(Collision_Round(v)); }

// Also guards the sprite pointer: the tests read b.sprite only once this holds.
bool Usable(const CollisionBody& b) { return !b.removed && b.sprite && b.sprite->frameCount > 0; }

// Step 1 of the line and ellipse tests: the shape's extent against the box with slack e.
bool ExtentMisses(const CollisionBox& box, float e, float x1, float y1, float x2, float y2) {
    // The left and top edges count as hit, the right and bottom ones (with slack) do not: for a
    // box from 0 to 10 with e = 1, a shape starting at 10.5 passes and one starting at 11 misses.
    return std::min(x1, x2) >= box.right + e || box.left > std::max(x1, x2) || std::min(y1, y2) >= box.bottom + e ||
           box.top > std::max(y1, y2);
}


// Agrees to everything, so the tests made before the mask step decide. This is not the same as
// passing null, which skips the mask step and lets later checks, such as the pixel centres, still
// run.
class NullMasks final : public ICollisionMasks {
public:
    bool ContainsPoint(const CollisionBody&, float, float) override { return true; }
    bool OverlapsRect(const CollisionBody&, float, float, float, float) override { return true; }
    bool OverlapsLine(const CollisionBody&, float, float, float, float) override { return true; }
    bool OverlapsEllipse(const CollisionBody&, float, float, float, float) override { return true; }
    bool OverlapsBody(const CollisionBody&, const CollisionBody&, bool) override { return true; }
    bool SkeletonOverlapsBody(const CollisionBody&, const CollisionBody&) override { return true; }
};

}  // namespace

// Needs at least one corner, since the span starts from the first. The axis need not be a unit
// vector, but two spans compare only when projected on the same one.
CollisionSpan Collision_Project(const float* xs, const float* ys, int n, float ax, float ay) {
    CollisionSpan s{xs[0] * ax + ys[0] * ay, xs[0] * ax + ys[0] * ay};
    for (int i = 1; i < n; ++i) {
        float p = xs[i] * ax + ys[i] * ay;
        s.lo = std::min(s.lo, p);
        s.hi = std::max(s.hi, p);
    }
    return s;
}


// One shared object that lives until the program ends; callers must not delete it.
ICollisionMasks* Collision_NullMasks() {
    static NullMasks masks;
    return &masks;
}

CollisionBox Collision_ComputeAnyBox(const CollisionSpriteInfo& s, const CollisionPose& p, bool compatibility) {
    CollisionBox box;
    // Without an angle nothing is turned, and a nine-slice box is only moved to the pose, with no
    // compatibility rounding.
    if (p.angle == 0.0f) {
        if (s.nineSlice) {
            return {s.nineSliceBounds.left + p.x, s.nineSliceBounds.top + p.y, s.nineSliceBounds.right + p.x,
                    s.nineSliceBounds.bottom + p.y};
        }
        return Collision_UnrotatedBox(s, p, compatibility);
    }
    CollisionBox local = LocalBox(s, p);
    // Makes up for the 1 taken off the right and bottom after rounding below.
    if (s.nineSlice && compatibility) {
        local.right += 1.0f;
        local.bottom += 1.0f;
    }
    float a = p.angle * kGeomPi / 180.0f;
    float c = std::cos(a), sn = std::sin(a);
    // Taking the least and greatest of each product separately gives the extremes over all four
    // corners, also when a negative scale has swapped the sides. A local box of -8 to 8 by -4 to 4
    // turned by 90 degrees comes out about 8 wide and 16 high.
    box.left = p.x + std::min(c * local.left, c * local.right) + std::min(sn * local.top, sn * local.bottom);
    box.right = p.x + std::max(c * local.left, c * local.right) + std::max(sn * local.top, sn * local.bottom);
    box.top = p.y + std::min(c * local.top, c * local.bottom) - std::max(sn * local.left, sn * local.right);
    box.bottom = p.y + std::max(c * local.top, c * local.bottom) - std::min(sn * local.left, sn * local.right);
    // Whole pixels, with right and bottom naming the last one covered: 10 to 20 becomes 10 to 19.
    // The tests add 1 back as their slack.
    if (compatibility) {
        box.left = RoundF(box.left);
        box.right = RoundF(box.right) - 1.0f;
        box.top = RoundF(box.top);
        box.bottom = RoundF(box.bottom) - 1.0f;
    }
    return box;
}

// Turns the same local box as Collision_ComputeAnyBox and in the same direction, but keeps the
// four corners, rounds nothing and sits half a pixel further left and up.
RotatedBox Collision_GetRotatedBox(const CollisionSpriteInfo& s, const CollisionPose& p) {
    CollisionBox l = LocalBox(s, p);
    float a = -p.angle * kGeomPi / 180.0f;
    float c = std::cos(a), sn = std::sin(a);
    // The corners go round the box, so that edges 0 and 1 are neighbours at a right angle; the
    // axis tests depend on this order.
    const float us[4] = {l.left, l.right, l.right, l.left};
    const float vs[4] = {l.top, l.top, l.bottom, l.bottom};
    RotatedBox box;
    for (int i = 0; i < 4; ++i) {
        box.x[i] = p.x - 0.5f + c * us[i] - sn * vs[i];
        box.y[i] = p.y - 0.5f + c * vs[i] + sn * us[i];
    }
    return box;
}

// The axes of both boxes are needed: either box alone may show no gap. Boxes that only touch do
// not overlap.
bool RotatedBox::Overlaps(const RotatedBox& other) const {
    return !BoxAxesSeparate(*this, other.x, other.y, 4) && !BoxAxesSeparate(other, x, y, 4);
}

bool RotatedBox::ContainsPoint(float px, float py) const {
    for (int i = 0; i < 2; ++i) {
        float ax, ay;
        // A box without width or height contains no point.
        if (!EdgeNormal(x, y, i, &ax, &ay)) return false;
        CollisionSpan s = Collision_Project(x, y, 4, ax, ay);
        float p = px * ax + py * ay;
        // A point on an edge is outside. Written as a negation so that a value that is not a
        // number is refused as well.
        if (!(p > s.lo && p < s.hi)) return false;
    }
    return true;
}

// The segment's own normal catches a line passing a corner. For the box 0 to 10 and the segment
// (8, -6) to (16, 2) both box axes overlap, but y - x is -14 all along the segment and at least
// -10 on the box, so they are apart.
bool RotatedBox::OverlapsLine(float x1, float y1, float x2, float y2) const {
    const float xs[3] = {x1, x2, x1};
    const float ys[3] = {y1, y2, y1};
    if (BoxAxesSeparate(*this, xs, ys, 2)) return false;
    float ax, ay;
    if (!EdgeNormal(xs, ys, 0, &ax, &ay)) return true;  // a point: the box's axes decided
    return !SpansApart(Collision_Project(x, y, 4, ax, ay), Collision_Project(xs, ys, 2, ax, ay));
}

bool RotatedBox::OverlapsEllipse(float cx, float cy, float rx, float ry) const {
    // Squeeze x so that the ellipse becomes a circle of radius |ry|.
    float k = rx != 0.0f ? std::fabs(ry / rx) : 1.0f;
    float r = std::fabs(ry);
    RotatedBox squeezed = *this;
    // Works on a copy, and the centre's x is scaled by the same factor. With rx = 20 and ry = 10,
    // x is halved and the radius is 10.
    for (float& v : squeezed.x) v *= k;
    float px = cx * k;
    for (int i = 0; i < 2; ++i) {
        float ax, ay;
        if (!EdgeNormal(squeezed.x, squeezed.y, i, &ax, &ay)) continue;
        CollisionSpan box = Collision_Project(squeezed.x, squeezed.y, 4, ax, ay);
        float p = px * ax + cy * ay;
        if (SpansApart(box, {p - r, p + r})) return false;
    }
    return true;
}

namespace {

// The floats next above and below a number (not a number, and not +infinity for NextUp), without
// the library's call: a collider's question takes several.
inline float NextUp(float v) {
    // Covers both zeros, whose bit patterns would turn into something that is not a number when
    // stepped down by one below.
    if (v == 0.0f) return std::numeric_limits<float>::denorm_min();
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Floats of one sign are ordered like their bit patterns, so one step is one unit: up for a
    // positive number, down in magnitude for a negative one.
    bits += v > 0.0f ? 1 : uint32_t(-1);
    std::memcpy(&v, &bits, sizeof bits);
    return v;
}
inline float NextDown(float v) { return -NextUp(-v); }

// The least float r with r + e > edge, as the tests sum them: a box whose right edge is below it
// is refused by them, however the sum rounds. The sum rounds above edge once it passes halfway to
// the float after edge; the float nearest that bound, worked out in double, lies a step from the
// answer at most. (Stepping there from edge - e took millions of steps where edge - e is far
// smaller than edge.)
float LeastReaching(float edge, float e) {
    // With an edge of +infinity or one that is not a number, the stepping below would never end.
    if (!std::isfinite(edge)) return edge;
    const double halfway = (double(edge) + double(NextUp(edge))) / 2;
    float r = float(halfway - double(e));
    while (!(r + e > edge)) r = NextUp(r);
    // Goes on down while a smaller float still passes, so that r is the least one. For edge 100
    // and e = 1 that is the float just above 99, as 99 + 1 does not exceed 100.
    for (float lower = NextDown(r); lower + e > edge; lower = NextDown(r)) r = lower;
    return r;
}

// The greatest float below edge + e: a box whose left edge lies beyond it is refused.
float GreatestBelowReach(float edge, float e) {
    // Stepping down from +infinity would turn an unbounded side into a finite one.
    if (!std::isfinite(edge)) return edge;
    return NextDown(edge + e);
}

}  // namespace

// The shape tests add e to the body's right and bottom only, so a body can be missed only beyond
// the area's left and top, and those sides move out. With bothWays the right and bottom move out
// too, for a test that gives the slack to either side.
CollisionBox Collision_CandidateArea(const CollisionBox& area, float e, bool bothWays) {
    if (e == 0.0f) return area;
    CollisionBox reach{LeastReaching(area.left, e), LeastReaching(area.top, e), area.right, area.bottom};
    if (bothWays) {
        reach.right = GreatestBelowReach(area.right, e);
        reach.bottom = GreatestBelowReach(area.bottom, e);
    }
    return reach;
}

bool Collision_BodyContainsPoint(const CollisionBody& b, float px, float py, bool precise, ICollisionMasks* masks) {
    if (!Usable(b) || !Collision_BoxMayHoldPoint(b.box, px, py)) return false;
    // A skeleton's masks decide alone, with the point unrounded; the precise masks below get it
    // rounded.
    if (b.skeleton && masks) return masks->ContainsPoint(b, px, py);
    if (b.sprite->kind == COLLISION_KIND_ROTATED_RECT &&
        !Collision_GetRotatedBox(*b.sprite, b.pose).ContainsPoint(px, py))
        return false;
    if (precise && b.sprite->kind == COLLISION_KIND_PRECISE && masks)
        return masks->ContainsPoint(b, RoundF(px), RoundF(py));
    return true;
}

bool Collision_BodyOverlapsRect(const CollisionBody& b, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks) {
    if (!Usable(b)) return false;
    bool compat = g_CollisionCompatibility;
    float e = compat ? 1.0f : 0.0f;
    float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Same edge rule as ExtentMisses: touching the body's left or top is a hit, reaching only its
    // right or bottom plus slack is not.
    if (minX >= b.box.right + e || b.box.left > maxX || minY >= b.box.bottom + e || b.box.top > maxY) return false;
    if (b.skeleton && masks) return masks->OverlapsRect(b, x1, y1, x2, y2);
    if (b.sprite->kind == COLLISION_KIND_ROTATED_RECT) {
        RotatedBox rect{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
        if (!rect.Overlaps(Collision_GetRotatedBox(*b.sprite, b.pose))) return false;
    }
    // The mask's answer is final here; the pixel centre check below is for bodies judged by their
    // box.
    if (precise && b.preciseBox && masks) {
        if (compat) return masks->OverlapsRect(b, RoundF(x1), RoundF(y1), RoundF(x2), RoundF(y2));
        return masks->OverlapsRect(b, x1, y1, x2, y2);
    }
    if (compat) return true;
    // Outside compatibility mode the part shared by rectangle and box must also cover a pixel
    // centre on both axes, so a thin sliver of overlap can still be a miss.
    return Collision_CoversPixelCentre(std::max(minX, b.box.left), std::min(maxX, b.box.right), 0.5f) &&
           Collision_CoversPixelCentre(std::max(minY, b.box.top), std::min(maxY, b.box.bottom), 0.5f);
}

bool Collision_BodyOverlapsLine(const CollisionBody& b, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks) {
    if (!Usable(b)) return false;
    float e = g_CollisionCompatibility ? 1.0f : kExactSlack;
    float g = b.box.right + e, f = b.box.bottom + e;
    if (ExtentMisses(b.box, e, x1, y1, x2, y2)) return false;
    if (b.skeleton && masks) return masks->OverlapsLine(b, x1, y1, x2, y2);
    // Kept because the clipping below changes the ends, while the precise masks are asked about
    // the whole line.
    const float ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Cuts the line at the box's left edge. x2 > x1 holds here, since the extent test has refused
    // lines ending left of the box, so the division is by a positive number. From (0, 0) to (20,
    // 10) with left = 10, y1 becomes 5.
    if (b.box.left > x1) {
        y1 += (b.box.left - x1) * (y2 - y1) / (x2 - x1);
        x1 = b.box.left;
    }
    // The line's height where it leaves on the right, or at its end if that comes first. Going on
    // with the example, g = 15 gives 10 + (15 - 20) * 5 / 10 = 7.5.
    float m = (g < x2 && x2 != x1) ? y2 + (g - x2) * (y2 - y1) / (x2 - x1) : y2;
    // A miss only when both heights lie on the same side; one above and one below means the line
    // crosses the box.
    if ((y1 < b.box.top && m < b.box.top) || (y1 >= f && m >= f)) return false;
    if (b.sprite->kind == COLLISION_KIND_ROTATED_RECT &&
        !Collision_GetRotatedBox(*b.sprite, b.pose).OverlapsLine(x1, y1, std::min(g, x2), m))
        return false;
    if (precise && b.preciseBox && masks)
        return masks->OverlapsLine(b, RoundF(ox1), RoundF(oy1), RoundF(ox2), RoundF(oy2));
    return true;
}

bool Collision_BodyOverlapsEllipse(const CollisionBody& b, float x1, float y1, float x2, float y2, bool precise,
                                   ICollisionMasks* masks) {
    if (!Usable(b)) return false;
    float e = g_CollisionCompatibility ? 1.0f : kExactSlack;
    if (ExtentMisses(b.box, e, x1, y1, x2, y2)) return false;
    if (b.skeleton && masks) return masks->OverlapsEllipse(b, x1, y1, x2, y2);
    // An ellipse that rounds to no width or height would divide by zero in the corner check, so it
    // is tested as a rectangle.
    if (Collision_Round(x1) == Collision_Round(x2) || Collision_Round(y1) == Collision_Round(y2))
        return Collision_BodyOverlapsRect(b, x1, y1, x2, y2, precise, masks);
    float rx1 = RoundF(std::min(x1, x2)), ry1 = RoundF(std::min(y1, y2));
    float rx2 = RoundF(std::max(x1, x2)), ry2 = RoundF(std::max(y1, y2));
    float cx = (rx1 + rx2) * 0.5f, cy = (ry1 + ry2) * 0.5f;
    float ax = (rx2 - rx1) * 0.5f, ay = (ry2 - ry1) * 0.5f;
    // With the centre level with the box on either axis, the overlapping extents already prove a
    // hit. Otherwise the box's nearest point is a corner, and the corners are checked.
    bool centreInside = (cx >= b.box.left && cx <= b.box.right) || (cy >= b.box.top && cy <= b.box.bottom);
    if (!centreInside) {
        const float px[4] = {b.box.left, b.box.right, b.box.right, b.box.left};
        const float py[4] = {b.box.top, b.box.top, b.box.bottom, b.box.bottom};
        bool cornerInside = false;
        for (int i = 0; i < 4 && !cornerInside; ++i) {
            // Scales the ellipse to a unit circle. With centre (0, 0), ax = 10 and ay = 5, the
            // corner (6, 3) gives 0.72 and is inside, (8, 4) gives 1.28 and is not.
            float u = (px[i] - cx) / ax, v = (py[i] - cy) / ay;
            cornerInside = u * u + v * v <= 1.0f;
        }
        if (!cornerInside) return false;
    }
    // Uses the corners as given, not the rounded ones used for the corner check and the masks.
    if (b.sprite->kind == COLLISION_KIND_ROTATED_RECT &&
        !Collision_GetRotatedBox(*b.sprite, b.pose)
             .OverlapsEllipse((x1 + x2) * 0.5f, (y1 + y2) * 0.5f, std::fabs(x1 - x2) * 0.5f, std::fabs(y2 - y1) * 0.5f))
        return false;
    if (precise && b.preciseBox && masks) return masks->OverlapsEllipse(b, rx1, ry1, rx2, ry2);
    return true;
}

bool Collision_BodiesCollide(const CollisionBody& a, const CollisionBody& b, ICollisionMasks* masks) {
    if (a.item == b.item || a.removed || b.removed) return false;
    // Skeletons skip the box check altogether; without masks two usable bodies count as colliding.
    if (a.skeleton || b.skeleton) return masks ? masks->SkeletonOverlapsBody(a, b) : Usable(a) && Usable(b);
    bool compat = g_CollisionCompatibility;
    // Has to come before the kinds are read, as it also makes sure that both sprites exist.
    if (Collision_BoxesApart(a.box, b.box, compat ? 1.0f : 0.0f) || !Usable(a) || !Usable(b)) return false;
    int32_t ka = a.sprite->kind, kb = b.sprite->kind;
    bool anyPrecise = ka == COLLISION_KIND_PRECISE || kb == COLLISION_KIND_PRECISE;
    bool rotated = a.pose.angle != 0.0f || b.pose.angle != 0.0f;
    // Precise sprites without an angle go straight to the masks; once either body is turned, the
    // rotated boxes first weed out pairs whose upright boxes overlap only at the corners.
    if ((ka == COLLISION_KIND_ROTATED_RECT || kb == COLLISION_KIND_ROTATED_RECT || (anyPrecise && rotated)) &&
        !Collision_GetRotatedBox(*a.sprite, a.pose).Overlaps(Collision_GetRotatedBox(*b.sprite, b.pose)))
        return false;
    // There is no precise argument here: the sprites' kinds alone decide whether masks are asked.
    if (anyPrecise) return masks ? masks->OverlapsBody(a, b, compat) : true;
    return compat || Collision_BoxesCoverPixelCentres(a.box, b.box);
}
