/*
 * Builds Box2D shapes from plain numbers and keeps the definitions in a table by id. Circles,
 * boxes and edges are complete as soon as they are set; polygons and chains start as an empty
 * shape, gather points through AddPoint and get their geometry in FinishShape. Setting another
 * shape discards the gathered points. Translate moves finished geometry only, so for polygons and
 * chains it belongs after FinishShape.
 */
#include "PhysicsFixture_Class.h"

#include <cmath>
#include <unordered_map>

#include "Code_Error.h"
#include "PhysicsWorld_Class.h"

namespace {

// Raised before use, so the first id is 1. Clearing the table does not reset it.
int32_t g_NextId = 0;

// Built on first use, which avoids depending on the order of static initialisation. Definitions
// sit behind unique_ptr, so their addresses survive a rehash.
std::unordered_map<int32_t, std::unique_ptr<CPhysicsFixture>>& Table() {
    static std::unordered_map<int32_t, std::unique_ptr<CPhysicsFixture>> table;
    return table;
}

// Twice the signed area of the triangle p, q, r. For (0,0), (1,0), (0,1) it is 1, which looks
// clockwise when y points down; the reverse order gives -1.
float Cross(b2Vec2 p, b2Vec2 q, b2Vec2 r) { return (r.y - p.y) * (q.x - p.x) - (r.x - p.x) * (q.y - p.y); }

// What the library's hull step needs so that it neither drops points nor stops: no two points
// closer than its weld distance, and a real area.
bool PolygonIsSolid(const std::vector<b2Vec2>& points) {
    // All pairs are compared, not just neighbours, and squared distances save the square root.
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (b2DistanceSquared(points[i], points[j]) < weld * weld) return false;
    // Shoelace sum: a unit square adds up to 2, halved to 1. The absolute value accepts either
    // winding, so the order is left to the Cross tests.
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) area += b2Cross(points[i], points[(i + 1) % points.size()]);
    return std::fabs(area) * 0.5f > b2_epsilon * 10;
}

// Chains: consecutive points (and the closing pair of a loop) must be further apart than the
// library's slop.
bool ChainIsSolid(const std::vector<b2Vec2>& points, bool loop) {
    // Also guards front() and back() below against an empty list.
    if (points.size() < (loop ? 3u : 2u)) return false;
    for (size_t i = 1; i < points.size(); ++i)
        if (b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop) return false;
    // The library closes a loop itself, so a script that repeats the first point at the end is
    // refused here.
    return !loop || b2DistanceSquared(points.front(), points.back()) > b2_linearSlop * b2_linearSlop;
}

}  // namespace

CPhysicsFixture::CPhysicsFixture() : m_id(++g_NextId) {
    m_def.friction = 0.2f;
    m_def.restitution = 0;
    m_def.density = 0;
}

CPhysicsFixture::~CPhysicsFixture() = default;

// Takes ownership of the shape. It also clears the point state, so callers set m_points and
// m_hasPoints after this call, not before.
void CPhysicsFixture::Replace(b2Shape* shape) {
    m_shape.reset(shape);
    m_points.clear();
    m_hasPoints = false;
}

void CPhysicsFixture::SetCircle(float radius) {
    auto* c = new b2CircleShape();
    // A negative, infinite or NaN radius becomes 0.
    c->m_radius = std::isfinite(radius) && radius > 0 ? radius : 0;
    Replace(c);
}

void CPhysicsFixture::SetBox(float halfWidth, float halfHeight) {
    auto* p = new b2PolygonShape();
    // A box needs some extent to have a centroid and an inertia.
    auto extent = [](float v) { return std::isfinite(v) && std::fabs(v) > b2_linearSlop ? std::fabs(v) : b2_linearSlop; };
    // A half width of -2 counts as 2, while 0 or NaN becomes b2_linearSlop.
    p->SetAsBox(extent(halfWidth), extent(halfHeight));
    p->m_radius = 0.01f;
    Replace(p);
}

void CPhysicsFixture::SetEdge(float x1, float y1, float x2, float y2) {
    auto* e = new b2EdgeShape();
    b2Vec2 a(x1, y1), b(x2, y2);
    // One bad coordinate sends the whole end point to the origin.
    if (!Physics_Finite(a)) a.SetZero();
    if (!Physics_Finite(b)) b.SetZero();
    e->SetTwoSided(a, b);
    e->m_radius = 0.01f;
    Replace(e);
    // Listed for PointCount only: m_hasPoints stays false, so AddPoint refuses more points and
    // FinishShape leaves the edge alone.
    m_points = {a, b};
}

void CPhysicsFixture::SetPolygon() {
    auto* p = new b2PolygonShape();
    p->m_radius = 0.01f;
    Replace(p);
    m_points.reserve(8);
    m_hasPoints = true;
}

void CPhysicsFixture::SetChain(bool loop) {
    // The empty chain already carries its type, which AddPoint and FinishShape use to choose their
    // rules.
    Replace(new b2ChainShape());
    m_shape->m_radius = 0.01f;
    m_loop = loop;
    m_points.reserve(8);
    m_hasPoints = true;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
    if (!m_shape) {
        Error_Report("physics_fixture_add_point called without shape having been set");
        return false;
    }
    // A box has no point list; adding to it changes nothing.
    if (!m_hasPoints || !std::isfinite(x) || !std::isfinite(y)) return false;
    // Chains have no point limit here, and their spacing is not tested until FinishShape.
    if (m_shape->GetType() == b2Shape::e_chain) {
        m_points.emplace_back(x, y);
        return true;
    }
    if (m_shape->GetType() != b2Shape::e_polygon || m_points.size() >= size_t(b2_maxPolygonVertices)) return false;
    m_points.emplace_back(x, y);
    size_t n = m_points.size();
    if (n < 3) return true;
    // Tests each edge, the closing one included, against all other points. The small negative
    // tolerance lets points on a straight line through, since their cross product is 0.
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 p = m_points[i], q = m_points[(i + 1) % n];
        for (size_t j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n) continue;
            if (Cross(p, q, m_points[j]) <= -0.00001f) {
                Error_Report("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::FinishShape(const char* objectName) {
    // A missing shape, or one that was complete when set, counts as success.
    if (!m_shape || !m_hasPoints) return true;
    if (m_shape->GetType() == b2Shape::e_polygon) {
        if (m_points.size() <= 2) {
            Error_Report("Too few vertices in polygon shape fixture for %s", objectName);
            return false;
        }
        // The failed last point of a concave outline stays listed; the outline is refused whole.
        if (!PolygonIsSolid(m_points)) {
            Error_Report("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
            return false;
        }
        for (size_t i = 0, n = m_points.size(); i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                if (j != i && j != (i + 1) % n && Cross(m_points[i], m_points[(i + 1) % n], m_points[j]) <= -0.00001f) {
                    Error_Report("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
                    return false;
                }
        // Set copies the points, so m_points remains and FinishShape can run again.
        static_cast<b2PolygonShape*>(m_shape.get())->Set(m_points.data(), int32_t(m_points.size()));
        static_cast<b2PolygonShape*>(m_shape.get())->m_radius = 0.01f;
        return true;
    }
    if (m_shape->GetType() == b2Shape::e_chain) {
        // The library only fills a chain that has no vertices yet, so a fresh one is built and
        // swapped in. On failure the previous shape stays; on success, pointers taken earlier from
        // Shape() are dead.
        auto* chain = new b2ChainShape();
        chain->m_radius = 0.01f;
        if (!ChainIsSolid(m_points, m_loop)) {
            delete chain;
            Error_Report("Too few vertices in chain shape fixture for %s", objectName);
            return false;
        }
        // An open chain passes its own end points as the neighbours beyond its ends.
        if (m_loop)
            chain->CreateLoop(m_points.data(), int32_t(m_points.size()));
        else
            chain->CreateChain(m_points.data(), int32_t(m_points.size()), m_points.front(), m_points.back());
        m_shape.reset(chain);
    }
    return true;
}

// Shifts the shape but not m_points, so running FinishShape afterwards rebuilds a polygon or chain
// at its unshifted place.
void CPhysicsFixture::Translate(b2Vec2 d) {
    if (!m_shape || (d.x == 0 && d.y == 0)) return;
    switch (m_shape->GetType()) {
    case b2Shape::e_circle:
        static_cast<b2CircleShape*>(m_shape.get())->m_p += d;
        break;
    case b2Shape::e_edge: {
        auto* e = static_cast<b2EdgeShape*>(m_shape.get());
        // Vertices 0 and 3 are the neighbours used for smooth collision; they move along to keep
        // their relation to the edge.
        e->m_vertex0 += d;
        e->m_vertex1 += d;
        e->m_vertex2 += d;
        e->m_vertex3 += d;
        break;
    }
    case b2Shape::e_polygon: {
        auto* p = static_cast<b2PolygonShape*>(m_shape.get());
        for (int32_t i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
        // The centroid is stored, not derived on demand, so it must follow the vertices. Normals
        // do not change under a shift.
        p->m_centroid += d;
        break;
    }
    case b2Shape::e_chain: {
        auto* c = static_cast<b2ChainShape*>(m_shape.get());
        for (int32_t i = 0; i < c->m_count; ++i) c->m_vertices[i] += d;
        c->m_prevVertex += d;
        c->m_nextVertex += d;
        break;
    }
    default:
        break;
    }
}

int32_t PhysicsFixture_Create() {
    auto fixture = std::make_unique<CPhysicsFixture>();
    // The id is read before the move, which leaves the local pointer null.
    int32_t id = fixture->Id();
    Table()[id] = std::move(fixture);
    return id;
}

bool PhysicsFixture_Delete(int32_t id) { return Table().erase(id) != 0; }

// The table keeps ownership; the pointer lasts until the definition is deleted.
CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
    auto found = Table().find(id);
    return found == Table().end() ? nullptr : found->second.get();
}

void PhysicsFixture_DeleteAll() { Table().clear(); }
