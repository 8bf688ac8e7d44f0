/*
 * Keeps a path as editable control points plus a computed polyline, from which positions and the
 * drawing are read. Changes to the points, the kind, the closing or the precision end in Compute,
 * which rebuilds m_computed and m_length; Clear instead empties both lists itself. GetPosition
 * turns a fraction of the length into an interpolated point, and Draw samples it to fill a line
 * strip. Code that changes m_points must call Compute afterwards, or positions and length still
 * describe the old path.
 */
#include "Path_Class.h"

#include <algorithm>
#include <cmath>

#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_Primitive.h"

namespace {

// Depth d emits at most 2^d - 1 points per piece, so 12 allows 4095.
constexpr float kPi = 3.1415927f;
// Loaded paths keep their precision, but a subdivision deeper than this would make millions of
// points per curve piece from one bad number.
constexpr int32_t kMaxSubdivisionDepth = 12;

// The distance stays 0 here and in Of, since Compute fills it in once all points are emitted.
CPathComputedPoint Mid(const CPathComputedPoint& a, const CPathComputedPoint& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f, 0};
}
CPathComputedPoint Of(const CPathPoint& p) { return {p.x, p.y, p.speed, 0}; }
float SquaredDistance(const CPathComputedPoint& a, const CPathComputedPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

int32_t CPath::AddPoint(float x, float y, float speed) {
    const int32_t index = GetNumber();
    InsertPoint(index, x, y, speed);
    return index;
}

// An index equal to the point count is valid and appends, which AddPoint relies on; other indices
// outside the list change nothing.
void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index > GetNumber()) return;
    m_points.insert(m_points.begin() + index, CPathPoint{x, y, speed});
    Compute();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= GetNumber()) return;
    m_points[size_t(index)] = {x, y, speed};
    Compute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= GetNumber()) return;
    m_points.erase(m_points.begin() + index);
    Compute();
}

// Kind, closing and precision survive, so points added later are computed with the same settings.
void CPath::Clear() {
    m_points.clear();
    m_points.shrink_to_fit();
    m_computed.clear();
    m_computed.shrink_to_fit();
    m_length = 0;
}

void CPath::Append(const CPath* other) {
    if (!other || other->m_points.empty()) return;
    const std::vector<CPathPoint> copy = other->m_points;  // the other path may be this one
    m_points.insert(m_points.end(), copy.begin(), copy.end());
    Compute();
}

void CPath::Assign(const CPath& other) {
    if (&other == this) return;
    m_kind = other.m_kind;
    m_closed = other.m_closed;
    m_precision = other.m_precision;
    m_points = other.m_points;
    Compute();
}

void CPath::SetKind(int32_t kind) {
    m_kind = kind == 1 ? 1 : 0;
    Compute();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    Compute();
}

// The setter limits the precision to 0..8, while Load stores its value as given and ComputeSmooth
// caps the depth.
void CPath::SetPrecision(int32_t precision) {
    m_precision = std::clamp(precision, 0, 8);
    Compute();
}

void CPath::Load(int32_t kind, bool closed, int32_t precision, std::vector<CPathPoint> points) {
    m_kind = kind;
    m_closed = closed;
    m_precision = precision;
    m_points = std::move(points);
    Compute();
}

CPathPoint CPath::GetPoint(int32_t index) const {
    if (index < 0 || index >= GetNumber()) return {0, 0, 1};
    return m_points[size_t(index)];
}

// Any kind other than 1 gives straight lines. A closed path repeats its first point at the end, so
// the closing segment counts towards the length.
void CPath::Compute() {
    m_computed.clear();
    if (m_kind == 1) {
        ComputeSmooth();
    } else {
        for (const CPathPoint& p : m_points) Emit(p.x, p.y, p.speed);
        if (m_closed && !m_points.empty()) Emit(m_points[0].x, m_points[0].y, m_points[0].speed);
    }
    // Distances are running sums from the start: points (0,0), (3,4), (3,10) get 0, 5 and 11, and
    // m_length ends as 11. GetPosition needs them never to decrease.
    m_length = 0;
    for (size_t i = 0; i < m_computed.size(); ++i) {
        if (i > 0) {
            const CPathComputedPoint& a = m_computed[i - 1];
            const CPathComputedPoint& b = m_computed[i];
            m_length = a.distance + std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        }
        m_computed[i].distance = m_length;
    }
}

// Each piece is a quadratic curve between the midpoints of two neighbouring segments, with their
// shared point as control, so the curve passes near the inner points rather than through them.
void CPath::ComputeSmooth() {
    const int32_t n = GetNumber();
    if (n == 0) return;
    const int32_t depth = std::min(m_precision, kMaxSubdivisionDepth);
    if (!m_closed) Emit(m_points[0].x, m_points[0].y, m_points[0].speed);
    // With 4 points a closed path has 4 pieces, the indices wrapping round by % n, and an open one
    // has 2. One or two open points give no pieces, just the two ends.
    const int32_t pieces = m_closed ? n : n - 2;
    for (int32_t i = 0; i < pieces; ++i) {
        const CPathComputedPoint p0 = Of(m_points[size_t(i % n)]);
        const CPathComputedPoint p1 = Of(m_points[size_t((i + 1) % n)]);
        const CPathComputedPoint p2 = Of(m_points[size_t((i + 2) % n)]);
        SubdivideQuadratic(depth, Mid(p0, p1), p1, Mid(p1, p2));
    }
    if (m_closed) {
        // Precision 0 leaves a closed smooth path without curve points: it then has none at all.
        if (!m_computed.empty()) m_computed.push_back(m_computed.front());
    } else {
        const CPathPoint& last = m_points[size_t(n - 1)];
        Emit(last.x, last.y, last.speed);
    }
}

// Emits points strictly inside the curve from a to e with control k, in order along it; the ends
// are left to the caller. The first half is handled by recursion and the second by the loop.
void CPath::SubdivideQuadratic(int32_t depth, CPathComputedPoint a, CPathComputedPoint k, CPathComputedPoint e) {
    while (depth > 0) {
        // This is the curve's point at its half: a (0,0), k (10,0), e (10,10) give (7.5,2.5).
        const CPathComputedPoint m{(a.x + 2 * k.x + e.x) * 0.25f, (a.y + 2 * k.y + e.y) * 0.25f,
                                   (a.speed + 2 * k.speed + e.speed) * 0.25f, 0};
        // Halves whose control point lies within 4 units of their outer end are not split further.
        // The first half must finish before m is emitted, or the points would be out of order.
        if (SquaredDistance(a, k) > 16) SubdivideQuadratic(depth - 1, a, Mid(a, k), m);
        Emit(m.x, m.y, m.speed);
        // Written as a negation so that a NaN distance also ends the loop.
        if (!(SquaredDistance(k, e) > 16)) return;
        a = m;
        k = Mid(k, e);
        --depth;
    }
}

// t is a fraction of the length, not of the point count; values outside 0..1 give the ends.
CPathPoint CPath::GetPosition(float t) const {
    const size_t n = m_computed.size();
    if (n == 0) return {0, 0, 100};
    const auto point = [](const CPathComputedPoint& p) { return CPathPoint{p.x, p.y, p.speed}; };
    if (n == 1 || m_length == 0) return point(m_computed[0]);
    if (!(t > 0)) return point(m_computed[0]);  // NaN acts as the start
    if (t >= 1) return point(m_computed[n - 1]);
    const float d = m_length * t;
    // Finds the segment holding d, stopping at the last one. With distances 0, 3, 7 and t 0.5, d
    // is 3.5, b becomes 1 and f is 0.5 / 4 = 0.125.
    size_t b = 0;
    while (b < n - 2 && d >= m_computed[b + 1].distance) ++b;
    const CPathComputedPoint& p = m_computed[b];
    const CPathComputedPoint& q = m_computed[b + 1];
    // A last segment of zero length would otherwise divide by zero below.
    if (p.distance == q.distance) return point(p);
    const float f = (d - p.distance) / (q.distance - p.distance);
    return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.speed + (q.speed - p.speed) * f};
}

// The centre is that of the bounding box, not the average: x values 0, 0, 10 give 5.
void CPath::GetCentre(float* cx, float* cy) const {
    *cx = *cy = 0;
    if (m_points.empty()) return;
    float x0 = m_points[0].x, x1 = x0, y0 = m_points[0].y, y1 = y0;
    for (const CPathPoint& p : m_points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    *cx = (x0 + x1) / 2;
    *cy = (y0 + y1) / 2;
}

template <class F>
void CPath::AboutCentre(F change) {
    // The centre is taken once before any point moves, so all points turn or scale about the same
    // spot.
    float cx, cy;
    GetCentre(&cx, &cy);
    for (CPathPoint& p : m_points) {
        float dx = p.x - cx, dy = p.y - cy;
        change(dx, dy);
        p.x = dx + cx;
        p.y = dy + cy;
    }
    Compute();
}

void CPath::Shift(float dx, float dy) {
    for (CPathPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    Compute();
}

void CPath::Scale(float xscale, float yscale) {
    AboutCentre([&](float& dx, float& dy) {
        dx *= xscale;
        dy *= yscale;
    });
}

void CPath::Rotate(float degrees) {
    const float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    AboutCentre([&](float& dx, float& dy) {
        // Both results come from the old dx and dy, hence the temporaries. At 90 degrees (1,0)
        // becomes (0,-1), which is anticlockwise where y points down.
        const float x = c * dx + s * dy, y = c * dy - s * dx;
        dx = x;
        dy = y;
    });
}

void CPath::Flip() {
    AboutCentre([](float&, float& dy) { dy = -dy; });
}

void CPath::Mirror() {
    AboutCentre([](float& dx, float&) { dx = -dx; });
}

void CPath::Reverse() {
    std::reverse(m_points.begin(), m_points.end());
    Compute();
}

void CPath::Draw(float x, float y, bool absolute) const {
    const CPathPoint start = GetPosition(0);
    // Relative drawing moves the path's start to (x, y); absolute drawing adds x and y to the
    // stored coordinates.
    const float ox = absolute ? x : x - start.x, oy = absolute ? y : y - start.y;
    // About one vertex per 4 units of length: 100 gives 25, or 26 when closed.
    const float count = std::nearbyint(m_length * 0.25f);
    // A length beyond what one strip can hold is not drawn rather than asking for billions of vertices.
    if (!(count >= 1) || count > 1.0e6f) return;
    const int32_t n = int32_t(count) + (m_closed ? 1 : 0);
    const TextureRecord* white = GR_Texture_Get(GR_Texture_White());
    auto* v = static_cast<ShapeVertex*>(
        VertexBuilder::AllocVerts(PRIM_LINESTRIP, white ? white->gpuTexture : nullptr, VF_COLOUR, n));
    if (!v) return;
    const uint32_t colour = Draw_GetColour();
    const float step = 1.0f / float(n);
    float t = 0;
    for (int32_t k = 0; k < n; ++k, t += step) {
        const CPathPoint p = GetPosition(t);
        v[k] = {p.x + ox, p.y + oy, GR_Depth, colour};
    }
}

float Path_GetX(const CPath* path, float t) { return path ? path->GetPosition(t).x : 0; }
float Path_GetY(const CPath* path, float t) { return path ? path->GetPosition(t).y : 0; }
