/*
 * Answers how points and rectangles lie to rectangles, triangles, circles and grids, in plain
 * float arithmetic that keeps no state between calls. The Geom functions do the work and can be
 * called directly; the F_ handlers read their script arguments in order, ask the matching test or
 * compare on the spot, and store a real number. InitCollisionGeometryFunctions has to run before
 * scripts can reach the handlers by name. Edge rules differ from test to test, so a touching shape
 * may count in one and not in another.
 */
#include "Collision_Functions.h"

#include "Code_Args.h"
#include "Code_Function.h"
#include "Collision_Geometry.h"

#include <algorithm>
#include <cmath>

// Solves p - corner 1 = u * (corner 3 - corner 1) + w * (corner 2 - corner 1). The two edges at
// corner 1 belong to the triangle, the edge facing it does not: with (0, 0), (10, 0), (0, 10), the
// point (5, 0) gives u = 0, w = 0.5 and is in, while (5, 5) gives u + w = 1 and is out.
bool Geom_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    float e0x = x3 - x1, e0y = y3 - y1;
    float e1x = x2 - x1, e1y = y2 - y1;
    float e2x = px - x1, e2y = py - y1;
    float d00 = e0x * e0x + e0y * e0y, d01 = e0x * e1x + e0y * e1y, d02 = e0x * e2x + e0y * e2y;
    float d11 = e1x * e1x + e1y * e1y, d12 = e1x * e2x + e1y * e2y;
    float d = d00 * d11 - d01 * d01;
    // Zero when the two edges are parallel or one has no length; dividing by it would give no
    // usable weights.
    if (d == 0.0f) return false;
    float u = (d11 * d02 - d01 * d12) / d;
    float w = (d00 * d12 - d01 * d02) / d;
    return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}

// Corners may come in either order. A source that wholly surrounds the destination has no corner
// inside it and answers 2, and so do rectangles that only touch.
int Geom_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2) {
    float sl = std::min(sx1, sx2), sr = std::max(sx1, sx2), st = std::min(sy1, sy2), sb = std::max(sy1, sy2);
    float dl = std::min(dx1, dx2), dr = std::max(dx1, dx2), dt = std::min(dy1, dy2), db = std::max(dy1, dy2);
    auto inside = [&](float x, float y) { return x >= dl && x <= dr && y >= dt && y <= db; };
    int mask = (inside(sl, st) ? 1 : 0) | (inside(sr, st) ? 2 : 0) | (inside(sr, sb) ? 4 : 0) | (inside(sl, sb) ? 8 : 0);
    if (mask == 15) return 1;
    return (sl <= dr && dl <= sr && st <= db && dt <= sb) ? 2 : 0;
}

// Counts the corners inside first, then looks for a separating axis, which settles the cases where
// no corner is inside but the shapes may still cross.
int Geom_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                             float x3, float y3) {
    const float rx[4] = {sx1, sx2, sx2, sx1};
    const float ry[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i) inside += Geom_PointInTriangle(rx[i], ry[i], x1, y1, x2, y2, x3, y3) ? 1 : 0;
    if (inside == 4) return 1;
    if (inside > 0) return 2;
    const float tx[3] = {x1, x2, x3};
    const float ty[3] = {y1, y2, y3};
    // The two rectangle axes and the three edge normals. They need no unit length, as both spans
    // on an axis stretch alike. An edge without length gives the axis (0, 0), where both spans are
    // 0 to 0, so a triangle with two equal corners answers 0.
    float axes[5][2] = {{1, 0}, {0, 1}, {-(y2 - y1), x2 - x1}, {-(y3 - y2), x3 - x2}, {-(y1 - y3), x1 - x3}};
    for (auto& axis : axes) {
        CollisionSpan r = Collision_Project(rx, ry, 4, axis[0], axis[1]);
        CollisionSpan t = Collision_Project(tx, ty, 3, axis[0], axis[1]);
        // Spans that only touch count as apart.
        if (r.lo >= t.hi || t.lo >= r.hi) return 0;
    }
    return 2;
}

int Geom_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float radius) {
    // The nearest point of the rectangle, whichever way round its corners are given.
    float nx = std::clamp(cx, std::min(sx1, sx2), std::max(sx1, sx2));
    float ny = std::clamp(cy, std::min(sy1, sy2), std::max(sy1, sy2));
    float r2 = radius * radius;
    auto dist2 = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    if (dist2(nx, ny) > r2) return 0;
    // A circle is convex, so four corners within the radius put the whole rectangle within it.
    bool all = dist2(sx1, sy1) <= r2 && dist2(sx2, sy1) <= r2 && dist2(sx2, sy2) <= r2 && dist2(sx1, sy2) <= r2;
    return all ? 1 : 2;
}

// Needs left <= right and top <= bottom. For the box 0 to 10 on both axes and the point (13, 14)
// the parts are 3 and 4, the distance 5.
double Geom_BoxDistanceToPoint(float left, float top, float right, float bottom, double x, double y) {
    double dx = x < left ? left - x : (x > right ? x - right : 0.0);
    double dy = y < top ? top - y : (y > bottom ? y - bottom : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

float Geom_BoxGap(float aLeft, float aTop, float aRight, float aBottom, float bLeft, float bTop, float bRight,
                  float bBottom) {
    // Negative when a lies to the right of b; squaring drops the sign. Overlapping or touching on
    // an axis leaves 0 for it.
    float dx = bLeft - aRight > 0.0f ? bLeft - aRight : (aLeft > bRight ? bRight - aLeft : 0.0f);
    float dy = bTop - aBottom > 0.0f ? bTop - aBottom : (aTop > bBottom ? bBottom - aTop : 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

bool Geom_OnGrid(double q, double snap) {
    if (snap <= 0.0) return true;
    // With snap 16, q = 31.9995 rounds to 2 steps, or 32, and is 0.0005 off: on the grid.
    return std::fabs(q - std::nearbyint(q / snap) * snap) < 0.001;
}

namespace {

void SetNumber(RValue& result, double v) {
    RValue_Free(&result);
    RValue_InitReal(&result, v);
}

// The corners are not sorted, so x1 > x2 or y1 > y2 matches no point. Edges count as inside.
void F_PointInRectangle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
    float x1 = Arg_GetFloat(args, 2), y1 = Arg_GetFloat(args, 3), x2 = Arg_GetFloat(args, 4), y2 = Arg_GetFloat(args, 5);
    SetNumber(result, (x1 <= px && px <= x2 && y1 <= py && py <= y2) ? 1.0 : 0.0);
}

void F_PointInTriangle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = Arg_GetFloat(args, i);
    SetNumber(result, Geom_PointInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1.0 : 0.0);
}

// The rim counts as inside; a negative radius matches nothing.
void F_PointInCircle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
    float cx = Arg_GetFloat(args, 2), cy = Arg_GetFloat(args, 3), r = Arg_GetFloat(args, 4);
    SetNumber(result, std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) <= r ? 1.0 : 0.0);
}

void F_RectangleInRectangle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = Arg_GetFloat(args, i);
    SetNumber(result, Geom_RectangleInRectangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

void F_RectangleInTriangle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float v[10];
    for (int i = 0; i < 10; ++i) v[i] = Arg_GetFloat(args, i);
    SetNumber(result, Geom_RectangleInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
}

void F_RectangleInCircle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float v[7];
    for (int i = 0; i < 7; ++i) v[i] = Arg_GetFloat(args, i);
    SetNumber(result, Geom_RectangleInCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
}

}  // namespace

// The handlers read fixed argument positions without looking at the count they are passed, so each
// number here must cover the last index its handler reads: eight for F_PointInTriangle, which
// reads 0 to 7.
void InitCollisionGeometryFunctions() {
    Function_Add("point_in_rectangle", F_PointInRectangle, 6, true);
    Function_Add("point_in_triangle", F_PointInTriangle, 8, true);
    Function_Add("point_in_circle", F_PointInCircle, 5, true);
    Function_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8, true);
    Function_Add("rectangle_in_triangle", F_RectangleInTriangle, 10, true);
    Function_Add("rectangle_in_circle", F_RectangleInCircle, 7, true);
}
