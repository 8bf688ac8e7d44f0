// Physics particles: our own particle layer on the physics world (Box2D has none). Particles
// are points with a radius that fall with the world's gravity, push each other apart, and are
// pushed out of the world's fixtures. Groups are runs of consecutive particles; removing
// particles keeps each group's run together.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t kParticleZombie = 2;

class IBuffer;

// Items of a particle's buffer record, written in this order.
enum PhysicsParticleData : uint32_t {
    kParticleDataFlags = 1,      // u32
    kParticleDataPosition = 2,   // f32 x, y in pixels
    kParticleDataVelocity = 4,   // f32 x, y in pixels per second
    kParticleDataColour = 8,     // u32 a << 24 | r << 16 | g << 8 | b
    kParticleDataCategory = 16,  // s32
};

// The convex hull of the points into shape; false, with the shape untouched, for points the
// library cannot hull (fewer than 3 apart, all on one line, not numbers, more than 8).
bool Physics_SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32_t count);

struct PhysicsParticleGroup {
    int32_t first = 0;
    int32_t count = 0;
    uint32_t groupFlags = 0;
    float strength = 1;
    float angle = 0;          // as made; groups keep no rotation of their own
    b2Vec2 originOffset{0, 0};  // the definition's position less the first centre
};

// A group being described between the group built-ins; positions in metres, angles in radians.
struct PhysicsParticleGroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint32_t colour = 0;  // r | g << 8 | b << 16 | a << 24
    float strength = 1;
    int32_t category = 0;
    std::unique_ptr<b2Shape> shape;
    std::vector<b2Vec2> polygon;  // the polygon's points, set into the shape at the end
};

class PhysicsParticleSystem {
public:
    explicit PhysicsParticleSystem(b2World* world) : m_world(world) {}

    int32_t Count() const { return int32_t(m_position.size()); }
    int32_t Create(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t category);
    // Flags the particle for removal at the next step; out-of-range indices do nothing.
    void Delete(int32_t index);
    void DeleteInShape(const b2Shape& shape, const b2Transform& xf);
    // Records of particles first .. first + count - 1 at the buffer's position, which is then
    // put back; nothing unless the range lies within the particles.
    void WriteData(IBuffer* buffer, int32_t first, int32_t count, uint32_t items, float scale) const;
    void SetFlags(int32_t index, uint32_t flags);
    void SetFlagsByCategory(int32_t category, uint32_t flags);

    // Groups by slot; -1 when the group could not be made (no shape, degenerate polygon).
    PhysicsParticleGroupDef& GroupDef() { return m_def; }
    int32_t EndGroup();
    void JoinGroups(int32_t a, int32_t b);
    void DeleteGroup(int32_t slot);
    const PhysicsParticleGroup* Group(int32_t slot) const;
    void SetGroupFlags(int32_t slot, uint32_t flags);
    float GroupMass(int32_t slot) const;
    float GroupInertia(int32_t slot) const;
    b2Vec2 GroupCentre(int32_t slot) const;
    b2Vec2 GroupVelocity(int32_t slot) const;
    float GroupAngularVelocity(int32_t slot) const;
    int32_t SlotCount() const { return int32_t(m_slots.size()); }

    // Parameters.
    int32_t MaxCount() const { return m_maxCount; }
    void SetMaxCount(int32_t n) { m_maxCount = n < 0 ? 0 : n; }
    float Radius() const { return m_radius; }
    void SetRadius(float r);
    float Density() const { return m_density; }
    void SetDensity(float d) { m_density = d > 0 ? d : m_density; }
    float Damping() const { return m_damping; }
    void SetDamping(float d) { m_damping = d > 0 ? d : 0; }
    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float g) { m_gravityScale = g; }

    // One step of dt seconds: zombies leave, then motion, pressure and fixtures.
    void Step(float dt);

    const std::vector<b2Vec2>& Positions() const { return m_position; }
    const std::vector<b2Vec2>& Velocities() const { return m_velocity; }
    const std::vector<uint32_t>& Flags() const { return m_flags; }
    const std::vector<uint32_t>& Colours() const { return m_colour; }
    const std::vector<int32_t>& Categories() const { return m_category; }

private:
    int32_t Append(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t category, int32_t group);
    void RemoveZombies();
    void Repel();
    void Collide();
    float ParticleMass() const;

    b2World* m_world;
    std::vector<b2Vec2> m_position, m_velocity;
    std::vector<uint32_t> m_flags, m_colour;
    std::vector<int32_t> m_category, m_group;
    std::vector<std::unique_ptr<PhysicsParticleGroup>> m_slots;  // null: empty slot
    PhysicsParticleGroupDef m_def;
    int32_t m_maxCount = 0;  // 0: no limit
    float m_radius = 1.0f, m_density = 1.0f, m_damping = 0, m_gravityScale = 1.0f;
    // The neighbour grid, reused between steps: each particle's cell, where each cell's run
    // starts in the sorted copies, and the particles in cell order.
    std::vector<int32_t> m_cellOf, m_cellStart, m_cellFill, m_order;
    std::vector<b2Vec2> m_sortedPosition, m_sortedVelocity;
};
