/*
 * Simulates particles as points with a common radius, held in parallel arrays where one index
 * means one particle. Step drops the particles marked for deletion, moves the rest, pushes close
 * ones apart in Repel and takes them out of fixtures in Collide. Deletion only sets a flag, so
 * indices hold until RemoveZombies closes the gaps. Each group is one unbroken run of indices, and
 * the group measurements depend on that.
 */
#include "PhysicsParticles.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_distance.h>

#include "IBuffer.h"
#include "PhysicsWorld_Class.h"

namespace {

bool ValidIndex(int32_t index, int32_t count) { return index >= 0 && index < count; }

// The point pushed out of a fixture it lies in (or within radius of): the move, or zero.
b2Vec2 PushOut(const b2Fixture* fixture, b2Vec2 p, float radius) {
    // The result is a movement in world units that leaves the point at radius plus the shape's own
    // radius from the surface.
    const b2Shape* shape = fixture->GetShape();
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    b2Vec2 best(0, 0);
    for (int32_t child = 0; child < shape->GetChildCount(); ++child) {
        if (shape->GetType() == b2Shape::e_polygon && shape->TestPoint(xf, p)) {
            // Inside: out through the nearest face.
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 local = b2MulT(xf, p);
            float bestDepth = -b2_maxFloat;
            b2Vec2 normal(0, 0);
            for (int32_t i = 0; i < poly->m_count; ++i) {
                // Signed distance to the face's line, negative inside. The largest is therefore
                // the nearest face: in a box of half-width 1, the point (0.9, 0) has -0.1 for the
                // right face and -1.9 for the left.
                float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
                if (s > bestDepth) {
                    bestDepth = s;
                    normal = poly->m_normals[i];
                }
            }
            // Subtracting the negative depth adds the way out to the surface. For that point and a
            // radius of 0.1 the move is 0.2 plus the polygon's skin.
            return (radius + poly->m_radius - bestDepth) * b2Mul(xf.q, normal);
        }
        // A proxy points at its vertices instead of owning them, so p, a and b must outlive the
        // b2Distance call even though input holds copies.
        b2DistanceProxy a, b;
        a.Set(&p, 1, 0);
        b.Set(shape, child);
        b2DistanceInput input;
        input.proxyA = a;
        input.proxyB = b;
        // p is already a world position, so only the shape needs a transform.
        input.transformA.SetIdentity();
        input.transformB = xf;
        // Distances are measured to the bare core, such as a circle's centre, and the radii are
        // added in reach. This lets a point inside a circle still find its way out: 0.6 from the
        // centre of a circle of radius 1, with particle radius 0.1, it moves 0.5.
        input.useRadii = false;
        b2SimplexCache cache;
        // The library reads the cache as a starting guess, so it must be marked empty for a first
        // call.
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &input);
        float reach = radius + shape->m_radius;
        if (out.distance >= reach) continue;
        b2Vec2 away = out.pointA - out.pointB;
        float length = away.Normalize();
        if (length < b2_epsilon) continue;  // on the surface of a circle's centre or an edge: leave it
        b2Vec2 move = (reach - out.distance) * away;
        // The largest move wins and they are not added up, since two neighbouring edges of a chain
        // would otherwise push twice at their shared corner.
        if (move.LengthSquared() > best.LengthSquared()) best = move;
    }
    return best;
}

}  // namespace

bool Physics_SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32_t count) {
    // The upper bound also keeps the writes to kept inside the array.
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // The library welds points closer than half its slop, then needs three not on one line.
    b2Vec2 kept[b2_maxPolygonVertices];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!Physics_Finite(points[i])) return false;
        bool apart = true;
        for (int32_t j = 0; j < n && apart; ++j)
            apart = b2DistanceSquared(points[i], kept[j]) > 0.25f * b2_linearSlop * b2_linearSlop;
        if (apart) kept[n++] = points[i];
    }
    float widest = 0;
    // The cross product is twice the area of the triangle with the first point, and 0 when all
    // three lie on one line. One triangle of real size is enough to accept the outline.
    for (int32_t j = 1; j < n; ++j)
        for (int32_t k = j + 1; k < n; ++k)
            widest = std::max(widest, std::fabs(b2Cross(kept[j] - kept[0], kept[k] - kept[0])));
    if (n < 3 || widest <= b2_linearSlop * b2_linearSlop) return false;
    // The shape is touched only after every test has passed, so a false answer leaves it as it
    // was.
    shape->Set(kept, n);
    return true;
}

float PhysicsParticleSystem::ParticleMass() const {
    float d = m_radius * 2 * 0.75f;  // the area a particle stands for in a packed grid
    // EndGroup uses the same spacing, so a filled shape weighs about density times area. Radius
    // 0.1 and density 1 give a spacing of 0.15 and a mass of 0.0225.
    return m_density * d * d;
}

void PhysicsParticleSystem::SetRadius(float r) {
    // An unusable radius leaves the old one in place. Zero must not get through, because Repel and
    // EndGroup divide by lengths made from it.
    if (std::isfinite(r) && r > b2_linearSlop * 0.1f) m_radius = r;
}

int32_t PhysicsParticleSystem::Append(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour,
                                      int32_t category, int32_t group) {
    // A maximum of 0 means no limit. Each refusal comes before the first push, so the six arrays
    // stay equally long.
    if (m_maxCount > 0 && Count() >= m_maxCount) return -1;
    if (!Physics_Finite(position) || !Physics_Finite(velocity)) return -1;
    m_position.push_back(position);
    m_velocity.push_back(velocity);
    m_flags.push_back(flags);
    m_colour.push_back(colour);
    m_category.push_back(category);
    m_group.push_back(group);
    return Count() - 1;
}

int32_t PhysicsParticleSystem::Create(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour,
                                      int32_t category) {
    // Group -1 marks a particle that belongs to no group.
    return Append(flags, position, velocity, colour, category, -1);
}

void PhysicsParticleSystem::Delete(int32_t index) {
    if (ValidIndex(index, Count())) m_flags[size_t(index)] |= kParticleZombie;
}

void PhysicsParticleSystem::DeleteInShape(const b2Shape& shape, const b2Transform& xf) {
    for (size_t i = 0; i < m_position.size(); ++i)
        if (shape.TestPoint(xf, m_position[i])) m_flags[i] |= kParticleZombie;
}

void PhysicsParticleSystem::WriteData(IBuffer* buffer, int32_t first, int32_t count, uint32_t items,
                                      float scale) const {
    // The range is added in 64 bits, so a huge first plus count cannot wrap round and pass. A
    // range that does not fit writes nothing at all, not a shortened part.
    if (first < 0 || count <= 0 || int64_t(first) + count > Count() || !buffer) return;
    const int32_t start = buffer->m_position;
    auto put = [buffer](int32_t type, double value) {
        RValue v;
        RValue_InitReal(&v, value);
        buffer->Write(type, &v);
    };
    // Particles are written one after the other, each with its chosen items in this fixed order; a
    // reader must use the same items to find its way.
    for (int32_t i = first; i < first + count; ++i) {
        const size_t k = size_t(i);
        if (items & kParticleDataFlags) put(BUFFER_U32, m_flags[k]);
        if (items & kParticleDataPosition) {
            put(BUFFER_F32, m_position[k].x / scale);
            put(BUFFER_F32, m_position[k].y / scale);
        }
        if (items & kParticleDataVelocity) {
            put(BUFFER_F32, m_velocity[k].x / scale);
            put(BUFFER_F32, m_velocity[k].y / scale);
        }
        if (items & kParticleDataColour) {
            const uint32_t c = m_colour[k];  // r | g << 8 | b << 16 | a << 24
            // Swaps red and blue and keeps green and alpha: 0x80302010 is written as 0x80102030.
            put(BUFFER_U32, (c & 0xFF000000u) | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
        }
        if (items & kParticleDataCategory) put(BUFFER_S32, m_category[k]);
    }
    // Returns to where the writing began, so that the next read starts at the first particle.
    buffer->Seek(BUFFER_SEEK_START, start);
}

void PhysicsParticleSystem::SetFlags(int32_t index, uint32_t flags) {
    // The whole word is replaced, so any bit that should stay must be in flags.
    if (ValidIndex(index, Count())) m_flags[size_t(index)] = flags;
}

void PhysicsParticleSystem::SetFlagsByCategory(int32_t category, uint32_t flags) {
    // Category 0 stands for every particle, whatever its own category.
    for (size_t i = 0; i < m_flags.size(); ++i)
        if (category == 0 || m_category[i] == category) m_flags[i] = flags;
}

int32_t PhysicsParticleSystem::EndGroup() {
    PhysicsParticleGroupDef& d = m_def;
    // Turns the group definition in m_def into particles and returns the group's slot, or -1 when
    // no group is made.
    if (!d.shape) return -1;
    if (d.shape->GetType() == b2Shape::e_polygon) {
        // The library's polygon set needs a real outline; a degenerate one makes no group.
        if (d.polygon.size() >= 3) {
            if (!Physics_SetPolygon(static_cast<b2PolygonShape*>(d.shape.get()), d.polygon.data(),
                                    int32_t(d.polygon.size())))
                return -1;
        } else if (static_cast<b2PolygonShape*>(d.shape.get())->m_count < 3) {
            return -1;
        }
    }
    int32_t slot = -1;
    // The lowest free slot is reused, so a deleted group's number can later name another group.
    for (size_t i = 0; i < m_slots.size() && slot < 0; ++i)
        if (!m_slots[i]) slot = int32_t(i);
    if (slot < 0) {
        size_t n = m_slots.size();
        // Grows by about half: 0, 1, 3, 6, 10. The new slots start empty, and the first of them is
        // taken.
        m_slots.resize((3 * n + 3) / 2);
        slot = int32_t(n);
    }
    auto group = std::make_unique<PhysicsParticleGroup>();
    group->first = Count();
    group->groupFlags = d.groupFlags;
    group->strength = d.strength;
    // Fill the shape on a grid of its own frame, so one shape always gives the same particles.
    b2Transform xf(d.position, b2Rot(d.angle));
    b2Transform identity;
    identity.SetIdentity();
    float stride = m_radius * 2 * 0.75f;
    for (int32_t child = 0; child < d.shape->GetChildCount(); ++child) {
        b2AABB box;
        d.shape->ComputeAABB(&box, identity, child);
        float width = box.upperBound.x - box.lowerBound.x, height = box.upperBound.y - box.lowerBound.y;
        // Caps the grid at four million cells before the loops start, so that a huge shape or a
        // tiny radius cannot stall the program.
        if (!std::isfinite(width) || !std::isfinite(height) || width / stride * (height / stride) > 4e6f) return -1;
        // Rows and columns start at whole multiples of the stride. With stride 0.15 and bounds of
        // -0.2 and 0.2, the samples are -0.3, -0.15, 0 and 0.15, and TestPoint drops those
        // outside.
        for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
            for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
                b2Vec2 local(x, y);
                if (!d.shape->TestPoint(identity, local)) continue;
                b2Vec2 p = b2Mul(xf, local);
                // The spin adds a velocity at right angles to the arm from the group's position:
                // at 2 radians per second, an arm of (1, 0) adds (0, 2).
                b2Vec2 v = d.linearVelocity + b2Cross(d.angularVelocity, p - d.position);
                if (Append(d.flags, p, v, d.colour, d.category, slot) < 0) break;
            }
    }
    group->count = Count() - group->first;
    group->angle = d.angle;
    // The group must be in its slot, with first and count set, before GroupCentre can look it up
    // on the next line.
    m_slots[size_t(slot)] = std::move(group);
    m_slots[size_t(slot)]->originOffset = d.position - GroupCentre(slot);
    return slot;
}

const PhysicsParticleGroup* PhysicsParticleSystem::Group(int32_t slot) const {
    return ValidIndex(slot, SlotCount()) ? m_slots[size_t(slot)].get() : nullptr;
}

void PhysicsParticleSystem::SetGroupFlags(int32_t slot, uint32_t flags) {
    if (ValidIndex(slot, SlotCount()) && m_slots[size_t(slot)]) m_slots[size_t(slot)]->groupFlags = flags;
}

// The slot is free at once, while the particles stay in the arrays until RemoveZombies. Clearing
// their group number keeps them out of a new group that takes the same slot.
void PhysicsParticleSystem::DeleteGroup(int32_t slot) {
    if (!Group(slot)) return;
    for (size_t i = 0; i < m_group.size(); ++i)
        if (m_group[i] == slot) {
            m_flags[i] |= kParticleZombie;
            m_group[i] = -1;
        }
    m_slots[size_t(slot)].reset();
}

void PhysicsParticleSystem::JoinGroups(int32_t a, int32_t b) {
    if (a == b || !Group(a) || !Group(b)) return;
    // B's run moves to just after A's, so every group stays one run.
    std::vector<size_t> order;
    order.reserve(m_position.size());
    // Lists the old indices in their new order. Groups a a c b b give 0 1 3 4 2, so the arrays
    // then read a a b b c.
    for (size_t i = 0; i < m_position.size(); ++i) {
        if (m_group[i] == b) continue;
        order.push_back(i);
        bool endOfA = m_group[i] == a && (i + 1 == m_position.size() || m_group[i + 1] != a);
        if (endOfA)
            for (size_t j = 0; j < m_position.size(); ++j)
                if (m_group[j] == b) order.push_back(j);
    }
    // Copies the array first, because writing in place would overwrite values that are still to be
    // read. Each parallel array must go through the same order.
    auto permute = [&](auto& v) {
        auto copy = v;
        for (size_t i = 0; i < order.size(); ++i) v[i] = copy[order[i]];
    };
    permute(m_position);
    permute(m_velocity);
    permute(m_flags);
    permute(m_colour);
    permute(m_category);
    // Comes after order was built, which still needed to tell a from b.
    for (int32_t& g : m_group)
        if (g == b) g = a;
    permute(m_group);
    m_slots[size_t(b)].reset();
    RemoveZombies();  // recomputes the runs (and drops nothing that was not flagged)
}

// Closes the gaps in one pass and keeps the order of the survivors, so group runs stay unbroken.
// Indices held from before the call may now mean other particles.
void PhysicsParticleSystem::RemoveZombies() {
    size_t kept = 0;
    for (size_t i = 0; i < m_position.size(); ++i) {
        if (m_flags[i] & kParticleZombie) continue;
        m_position[kept] = m_position[i];
        m_velocity[kept] = m_velocity[i];
        m_flags[kept] = m_flags[i];
        m_colour[kept] = m_colour[i];
        m_category[kept] = m_category[i];
        m_group[kept] = m_group[i];
        ++kept;
    }
    m_position.resize(kept);
    m_velocity.resize(kept);
    m_flags.resize(kept);
    m_colour.resize(kept);
    m_category.resize(kept);
    m_group.resize(kept);
    // A group that has lost its last particle keeps its slot with a count of 0.
    for (auto& g : m_slots)
        if (g) g->count = 0;
    // Walks backwards so that the last write to first is the lowest index of the run.
    for (size_t i = kept; i-- > 0;)
        if (m_group[i] >= 0 && m_slots[size_t(m_group[i])]) {
            PhysicsParticleGroup& g = *m_slots[size_t(m_group[i])];
            g.first = int32_t(i);
            ++g.count;
        }
}

float PhysicsParticleSystem::GroupMass(int32_t slot) const {
    const PhysicsParticleGroup* g = Group(slot);
    return g ? float(g->count) * ParticleMass() : 0;
}

b2Vec2 PhysicsParticleSystem::GroupCentre(int32_t slot) const {
    const PhysicsParticleGroup* g = Group(slot);
    // An empty group answers (0, 0) and avoids a division by zero.
    if (!g || g->count == 0) return b2Vec2(0, 0);
    b2Vec2 sum(0, 0);
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += m_position[size_t(i)];
    // The particles all weigh the same, so the plain average is the centre of mass.
    return (1.0f / float(g->count)) * sum;
}

b2Vec2 PhysicsParticleSystem::GroupVelocity(int32_t slot) const {
    const PhysicsParticleGroup* g = Group(slot);
    if (!g || g->count == 0) return b2Vec2(0, 0);
    b2Vec2 sum(0, 0);
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += m_velocity[size_t(i)];
    return (1.0f / float(g->count)) * sum;
}

float PhysicsParticleSystem::GroupInertia(int32_t slot) const {
    const PhysicsParticleGroup* g = Group(slot);
    if (!g) return 0;
    b2Vec2 c = GroupCentre(slot);
    float sum = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += (m_position[size_t(i)] - c).LengthSquared();
    // Each particle counts as a point mass about the group's centre; its own size adds nothing.
    return sum * ParticleMass();
}

float PhysicsParticleSystem::GroupAngularVelocity(int32_t slot) const {
    const PhysicsParticleGroup* g = Group(slot);
    if (!g) return 0;
    b2Vec2 c = GroupCentre(slot), v = GroupVelocity(slot);
    float angular = 0, inertia = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) {
        b2Vec2 r = m_position[size_t(i)] - c;
        angular += b2Cross(r, m_velocity[size_t(i)] - v);
        inertia += r.LengthSquared();
    }
    // Angular momentum over inertia, with the equal masses cancelled. Particles at (1, 0) and (-1,
    // 0) moving at (0, 2) and (0, -2) give 4 / 2 = 2 radians per second. A lone particle has no
    // arm and answers 0.
    return inertia > 0 ? angular / inertia : 0;
}

void PhysicsParticleSystem::Step(float dt) {
    // Runs even when dt is 0, so deletions take effect without time passing.
    RemoveZombies();
    if (m_position.empty() || !(dt > 0)) return;
    b2Vec2 g = dt * m_gravityScale * m_world->GetGravity();
    // Clamped so that strong damping stops a particle instead of reversing it: dt 0.1 with damping
    // 20 gives 0, not -1.
    float keep = 1.0f - std::min(1.0f, dt * m_damping);
    for (size_t i = 0; i < m_position.size(); ++i) {
        m_velocity[i] = keep * (m_velocity[i] + g);
        // Uses the velocity just updated, which keeps the motion steadier than the old one would.
        m_position[i] += dt * m_velocity[i];
    }
    // Repel comes first because it can push particles into a wall; Collide then takes them out
    // again.
    Repel();
    Collide();
}

// Particles closer than a diameter are pushed apart half the overlap each, on a grid of
// diameter-sized cells. The particles are sorted into their cells first and each cell meets
// itself and four of its neighbours, so every close pair is found once, in memory order.
void PhysicsParticleSystem::Repel() {
    // A cell as wide as the reach of a pair means that partners lie in the same cell or one
    // touching it. The function needs at least one particle, which Step has checked.
    const float cell = m_radius * 2;
    b2AABB box{m_position[0], m_position[0]};
    for (b2Vec2 p : m_position) {
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    }
    const float w = (box.upperBound.x - box.lowerBound.x) / cell + 1, h = (box.upperBound.y - box.lowerBound.y) / cell + 1;
    // Spread too thin for a grid (or not numbers): no pressure this step.
    if (!(w * h < 4.0f * float(m_position.size()) + 4096)) return;
    // Cut down to whole cells only after the size check, so the conversion stays in range. A
    // spread of 3.5 cells gives 4.5 and so 4 columns, numbered 0 to 3.
    const int32_t columns = int32_t(w), rows = int32_t(h);
    const size_t n = m_position.size(), cells = size_t(columns) * size_t(rows);

    // Counting sort by cell: m_cellStart[c] .. m_cellStart[c + 1] are cell c's particles.
    m_cellOf.resize(n);
    m_cellStart.assign(cells + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        // The clamp catches a particle on the far edge that rounding would place one cell outside.
        const int32_t cx = std::clamp(int32_t((m_position[i].x - box.lowerBound.x) / cell), 0, columns - 1);
        const int32_t cy = std::clamp(int32_t((m_position[i].y - box.lowerBound.y) / cell), 0, rows - 1);
        m_cellOf[i] = int32_t(size_t(cy) * size_t(columns) + size_t(cx));
        // Counts are stored one place ahead so that the running sum turns them into starts: cells
        // with 2, 0 and 3 particles give 0, 2, 2, 5.
        ++m_cellStart[size_t(m_cellOf[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
    m_order.resize(n);
    m_sortedPosition.resize(n);
    m_sortedVelocity.resize(n);
    {
        std::vector<int32_t>& fill = m_cellFill;
        // A second copy of the starts is moved forward as cells fill up, leaving m_cellStart whole
        // for the search below.
        fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const int32_t k = fill[size_t(m_cellOf[i])]++;
            m_order[size_t(k)] = int32_t(i);
            m_sortedPosition[size_t(k)] = m_position[i];
            m_sortedVelocity[size_t(k)] = m_velocity[i];
        }
    }

    b2Vec2* pos = m_sortedPosition.data();
    b2Vec2* vel = m_sortedVelocity.data();
    const float diameter2 = cell * cell;
    const auto pair = [&](int32_t a, int32_t b) {
        const b2Vec2 d = pos[b] - pos[a];
        const float d2 = d.LengthSquared();
        // Two particles on the same spot have no direction to part in, and dividing by their
        // distance would fail.
        if (d2 >= diameter2 || d2 < b2_epsilon * b2_epsilon) return;
        const float dist = std::sqrt(d2);
        // With a diameter of 1 and a distance of 0.8 the overlap is 0.2, so each moves 0.1. Later
        // pairs see the moved positions, but the cells are not sorted again within the step.
        const b2Vec2 push = (0.5f * (cell - dist) / dist) * d;
        pos[a] -= push;
        pos[b] += push;
        // Closing speed along the line is shared out, so pressure does not add energy.
        const b2Vec2 normal = (1.0f / dist) * d;
        const float closing = b2Dot(vel[b] - vel[a], normal);
        if (closing < 0) {
            // Speeds of 1 and -1 towards each other close at -2, and both end at 0 along the line.
            // Total momentum and sideways motion are unchanged.
            vel[a] += (0.5f * closing) * normal;
            vel[b] -= (0.5f * closing) * normal;
        }
    };
    const int32_t* start = m_cellStart.data();
    for (int32_t cy = 0; cy < rows; ++cy)
        for (int32_t cx = 0; cx < columns; ++cx) {
            const size_t c = size_t(cy) * size_t(columns) + size_t(cx);
            const int32_t a0 = start[c], a1 = start[c + 1];
            if (a0 == a1) continue;
            for (int32_t a = a0; a < a1; ++a)
                for (int32_t b = a + 1; b < a1; ++b) pair(a, b);
            // Right, then the three cells of the next row.
            const int32_t neighbours[4][2] = {{cx + 1, cy}, {cx - 1, cy + 1}, {cx, cy + 1}, {cx + 1, cy + 1}};
            for (const auto& nb : neighbours) {
                // The row is not tested against 0, as these neighbours never lie in an earlier
                // one. The cells left out have already met this one from their side, and meeting
                // twice would push twice.
                if (nb[0] < 0 || nb[0] >= columns || nb[1] >= rows) continue;
                const size_t other = size_t(nb[1]) * size_t(columns) + size_t(nb[0]);
                for (int32_t a = a0; a < a1; ++a)
                    for (int32_t b = start[other]; b < start[other + 1]; ++b) pair(a, b);
            }
        }
    for (size_t k = 0; k < n; ++k) {
        // m_order leads back to the original index, so sorting does not renumber the particles.
        m_position[size_t(m_order[k])] = pos[k];
        m_velocity[size_t(m_order[k])] = vel[k];
    }
}

// Out of every solid fixture the particle overlaps, losing the speed into it.
void PhysicsParticleSystem::Collide() {
    struct Query : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            // Sensors only detect and must not block. Returning true keeps the query going, so
            // every fixture in the box is collected.
            if (!f->IsSensor()) found.push_back(f);
            return true;
        }
        std::vector<b2Fixture*> found;
    } query;
    b2Vec2 reach(m_radius, m_radius);
    for (size_t i = 0; i < m_position.size(); ++i) {
        query.found.clear();
        b2AABB box{m_position[i] - reach, m_position[i] + reach};
        m_world->QueryAABB(&query, box);
        for (b2Fixture* f : query.found) {
            // Uses the position left by the fixture before, so that moves build on one another.
            // The fixture's body receives no force in return.
            b2Vec2 move = PushOut(f, m_position[i], m_radius);
            float length = move.Length();
            if (length <= 0) continue;
            m_position[i] += move;
            b2Vec2 n = (1.0f / length) * move;
            // The speed is taken relative to the body's surface at that point, so a moving wall
            // carries particles along. Against a still floor, (3, -4) with normal (0, 1) becomes
            // (3, 0).
            float into = b2Dot(m_velocity[i] - f->GetBody()->GetLinearVelocityFromWorldPoint(m_position[i]), n);
            if (into < 0) m_velocity[i] -= into * n;
        }
    }
}
